#!/usr/bin/env bash
# The Debian source package in debian/:
# - it agrees with the project: the version of project() in CMakeLists.txt,
#   of debian/changelog's latest entry and of both manual pages; the
#   maintainer of debian/control, of that entry and CMake's default
#   (DFTMUL_MAINTAINER_ADDRESS); the holder and licence text of
#   debian/copyright and LICENSE;
# - dpkg-buildpackage -us -uc builds it from a clean copy of the sources,
#   running every test, and lintian --pedantic finds no error or warning in
#   any of the files (.dsc, .changes, .buildinfo, .deb);
# - its binary package passes check_deb.sh (installed into a throwaway root,
#   the autopkgtest run on it) and says what the CPack package says;
# - its second binary package, dftmul-web, holds the web page and no more.
#
#   .ci/debian_package.sh [CPACK_DEB]
# compares with CPACK_DEB, by default build-ci/cpack/dftmul_*.deb (from
# .ci/cpack_package.sh; built here when missing). Builds in build-ci/debian/.
# Needs dpkg-dev, debhelper and the build dependencies of debian/control
# (emscripten among them, for dftmul-web), lintian, binutils and man-db;
# nothing is installed on the system.
set -euo pipefail
cpack_deb=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'debian_package.sh: %s\n' "$*" >&2; exit 1; }

step "debian/ agrees with the project"
project_version=$(sed -n '/^project(dftmul/,/)/s/^ *VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ -n "$project_version" ] || fail "no VERSION in project() of CMakeLists.txt"
[ "$changelog_version" = "$project_version" ] ||
    fail "debian/changelog's latest entry is $changelog_version, project() says $project_version: add an entry (dch -v $project_version)"
for page in man/en/dftmul.1 man/de/dftmul.1; do
    page_version=$(sed -n 's/^\.TH DFTMUL 1 [^ ]* "dftmul \([^"]*\)".*/\1/p' "$page")
    [ "$page_version" = "$project_version" ] ||
        fail "$page carries version \"$page_version\" in .TH, project() says $project_version"
done
echo "version $project_version in CMakeLists.txt, debian/changelog and both manual pages"

address=$(sed -n 's/^set(DFTMUL_MAINTAINER_ADDRESS "\([^"]*\)"$/\1/p' CMakeLists.txt)
maintainer="dftmul developers <$address>"
[ -n "$address" ] || fail "no default of DFTMUL_MAINTAINER_ADDRESS in CMakeLists.txt"
[ "$(sed -n 's/^Maintainer: //p' debian/control)" = "$maintainer" ] ||
    fail "debian/control's Maintainer is not $maintainer"
[ "$(dpkg-parsechangelog -l debian/changelog -S Maintainer)" = "$maintainer" ] ||
    fail "debian/changelog's latest entry is not by $maintainer"
echo "maintainer $maintainer"

python3 - <<'EOF'
import re
import sys

licence = open("LICENSE", encoding="utf-8").read()
match = re.search(r"\nCopyright \(c\) ([^\n]+)\n\n(.+?)\n*\Z", licence, re.S)
holder, text = match.group(1), match.group(2)
copyright = open("debian/copyright", encoding="utf-8").read()
fields = re.search(r"\nFiles: \*\nCopyright: ([^\n]+)\nLicense: Expat\n", copyright)
body = re.search(r"\n\nLicense: Expat\n((?: [^\n]*\n?)+)\Z", copyright)
failures = []
if not fields or fields.group(1) != holder:
    failures.append(f"debian/copyright does not give Files: * the holder of LICENSE, {holder}")
if not body or "\n".join("" if line == " ." else line[1:]
                         for line in body.group(1).rstrip("\n").split("\n")) != text:
    failures.append("the Expat licence of debian/copyright is not the text of LICENSE")
for failure in failures:
    print(f"debian_package.sh: {failure}", file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
echo "debian/copyright: the holder and the licence text of LICENSE"

step "dpkg-buildpackage -us -uc from a clean copy of the sources"
folder=build-ci/debian
rm -rf "$folder"
mkdir -p "$folder/dftmul"
# The work tree as it is: tracked files and new ones git does not ignore.
git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - | tar -xf - -C "$folder/dftmul"
# The caller's CXXFLAGS (.ci/run's -Werror) are appended to Debian's build
# flags; set as they are, they would replace them (-g and -O2 among them),
# and the debug symbols package would hold no debug symbols.
(cd "$folder/dftmul" && env -u CXXFLAGS DEB_CXXFLAGS_MAINT_APPEND="${CXXFLAGS:-}" \
    DEB_BUILD_OPTIONS="parallel=2" dpkg-buildpackage -us -uc) \
    >"$folder/build.log" 2>&1 || {
    tail -60 "$folder/build.log"
    fail "dpkg-buildpackage failed (the whole log: $folder/build.log)"
}
grep -E '^(dpkg-buildpackage|dpkg-source|dpkg-genchanges): ' "$folder/build.log" || true
grep -E 'tests passed|tests failed' "$folder/build.log" || fail "the tests did not run"
ls "$folder"

step "lintian --pedantic on the upload (.changes: .dsc, .buildinfo and every .deb)"
changes=("$folder"/dftmul_*.changes)
lintian --pedantic --display-info --fail-on error,warning "${changes[@]}" 2>&1 |
    tee "$folder/lintian.log"
if grep -E '^[EW]: ' "$folder/lintian.log"; then
    fail "lintian reports errors or warnings"
fi

debs=("$folder"/dftmul_*_*.deb)
.ci/check_deb.sh "${debs[0]}" "$folder/dftmul/obj-$(dpkg-architecture -q DEB_HOST_GNU_TYPE)"

step "dftmul-web: the page's files, the same as \`cmake --install\` of a page build"
web_debs=("$folder"/dftmul-web_*_all.deb)
[ -f "${web_debs[0]}" ] || fail "no dftmul-web package"
web_contents=$(dpkg-deb -c "${web_debs[0]}" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
web_expected='./usr/share/dftmul/web/core_names.js
./usr/share/dftmul/web/dftmul_core.js
./usr/share/dftmul/web/index.html
./usr/share/dftmul/web/page.css
./usr/share/dftmul/web/page.js
./usr/share/dftmul/web/page_core.js
./usr/share/dftmul/web/page_drawing.js
./usr/share/dftmul/web/page_exercise.js
./usr/share/dftmul/web/page_print.js
./usr/share/dftmul/web/page_step.js
./usr/share/dftmul/web/pictures.js
./usr/share/dftmul/web/texts.js
./usr/share/doc/dftmul-web/changelog.gz
./usr/share/doc/dftmul-web/copyright'
[ "$web_contents" = "$web_expected" ] || fail "dftmul-web holds:"$'\n'"$web_contents"
echo "$web_contents"

step "the binary package says what the CPack package says"
if [ -z "$cpack_deb" ]; then
    shopt -s nullglob
    built=(build-ci/cpack/dftmul_*.deb)
    shopt -u nullglob
    if [ ${#built[@]} -ne 1 ]; then
        rm -rf build-ci/cpack
        cmake -S . -B build-ci/cpack -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
        cmake --build build-ci/cpack --parallel 2 >/dev/null
        (cd build-ci/cpack && cpack -G DEB >/dev/null)
        built=(build-ci/cpack/dftmul_*.deb)
    fi
    cpack_deb=${built[0]}
fi
for field in Package Version Architecture Maintainer Depends Section Priority Description; do
    [ "$(dpkg-deb -f "${debs[0]}" "$field")" = "$(dpkg-deb -f "$cpack_deb" "$field")" ] ||
        fail "$field differs: $(dpkg-deb -f "${debs[0]}" "$field") here, $(dpkg-deb -f "$cpack_deb" "$field") in $cpack_deb"
done
# Every entry but ./, which only the archive built by debhelper lists.
list() { dpkg-deb -c "$1" | awk '$6 != "./" { print $1, $2, $6 }'; }
diff <(list "${debs[0]}") <(list "$cpack_deb") ||
    fail "the two packages hold other files, modes or owners"
echo "the same control fields and the same files as $cpack_deb"

step "Debian source package checks passed"
