#!/usr/bin/env bash
# Installs the program the two ways the README describes and checks both:
# `cmake --install` into a scratch prefix, and the Debian package that
# `cpack -G DEB` builds: its contents, lintian, the hardening of the program
# in it, a second package of the same commit built in another folder at
# another time (it must be the same bytes), and the package installed with
# dpkg, run, and removed again (also when a check fails). Needs root for dpkg
# (as in CI) or else sudo; needs dpkg-dev, file, lintian, binutils and git.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'package.sh: %s\n' "$*" >&2; exit 1; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

build="build-package"
again="build-package-again"
scratch=$(mktemp -d)
package_installed=false
cleanup() {
    if $package_installed; then
        echo "removing the package after a failed check"
        as_root dpkg -r dftmul || echo "package.sh: dpkg -r dftmul failed" >&2
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Builds the Release program of the sources in $1 in the folder $2 and
# packages it there; prints the package's path.
build_package() {
    rm -rf "$2"
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >&2
    cmake --build "$2" --parallel 2 >&2
    (cd "$2" && cpack -G DEB) >&2
    shopt -s nullglob
    local debs=("$2"/dftmul_*.deb)
    shopt -u nullglob
    [ ${#debs[@]} -eq 1 ] || fail "expected one dftmul_*.deb in $2, found ${#debs[@]}"
    echo "${debs[0]}"
}

step "Release build, tests off, and its package (cpack -G DEB)"
deb=$(build_package . "$build")

step "cmake --install: the program, both manual pages, copyright and changelog"
cmake --install "$build" --prefix "$scratch/prefix"
installed=$(cd "$scratch/prefix" && find . ! -type d | LC_ALL=C sort)
expected='./bin/dftmul
./share/doc/dftmul/changelog
./share/doc/dftmul/copyright
./share/man/de/man1/dftmul.1
./share/man/man1/dftmul.1'
[ "$installed" = "$expected" ] || fail "cmake --install gave:"$'\n'"$installed"
[ -x "$scratch/prefix/bin/dftmul" ] || fail "bin/dftmul is not executable"
grep -q '^\.SH NAME$' "$scratch/prefix/share/man/man1/dftmul.1" ||
    fail "share/man/man1/dftmul.1 is not the English page"
grep -q '^\.SH BEZEICHNUNG$' "$scratch/prefix/share/man/de/man1/dftmul.1" ||
    fail "share/man/de/man1/dftmul.1 is not the German page"
cmp "$scratch/prefix/share/doc/dftmul/copyright" "$build/copyright"

step "package contents and control fields"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
expected='./usr/bin/dftmul
./usr/share/doc/dftmul/changelog.gz
./usr/share/doc/dftmul/copyright
./usr/share/man/de/man1/dftmul.1.gz
./usr/share/man/man1/dftmul.1.gz'
[ "$contents" = "$expected" ] || fail "the package holds:"$'\n'"$contents"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Package)" = dftmul ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version, expected $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "package architecture"
[[ "$(dpkg-deb -f "$deb" Depends)" == *libc6* ]] || fail "no dependency on libc6"

extracted="$scratch/extracted"
dpkg-deb -x "$deb" "$extracted"
for page in man1 de/man1; do
    gzip -dc "$extracted/usr/share/man/$page/dftmul.1.gz" |
        cmp - "$scratch/prefix/share/man/$page/dftmul.1" ||
        fail "the package's $page/dftmul.1.gz is not the installed page"
done
gzip -dc "$extracted/usr/share/doc/dftmul/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's latest entry is $changelog_version, the package $version: add an entry to packaging/changelog"

step "lintian --pedantic: no error, no warning"
# Informational (I:) and pedantic (P:) tags are shown but do not fail.
lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1 | tee "$scratch/lintian"
if grep -E '^[EW]: ' "$scratch/lintian"; then
    fail "lintian reports errors or warnings"
fi

step "the packaged program is hardened"
program="$extracted/usr/bin/dftmul"
readelf -hdlW --dyn-syms "$program" >"$scratch/readelf"
grep -Eq '^ *Type: +DYN ' "$scratch/readelf" || fail "not a position-independent executable"
grep -Eq '\(FLAGS_1\) +Flags:.* PIE' "$scratch/readelf" || fail "FLAGS_1 lacks PIE"
grep -Eq '\(FLAGS_1\) +Flags:.* NOW' "$scratch/readelf" || fail "FLAGS_1 lacks NOW (-z now)"
grep -Eq '\(FLAGS\) +.*BIND_NOW' "$scratch/readelf" || fail "FLAGS lacks BIND_NOW (-z now)"
grep -Eq '^ +GNU_RELRO ' "$scratch/readelf" || fail "no GNU_RELRO segment (-z relro)"
grep -Eq ' __stack_chk_fail(@|$)' "$scratch/readelf" ||
    fail "no __stack_chk_fail: not built with the stack protector"
# The program's reads and writes go through read(2) and write(2) into buffers
# whose size the compiler cannot see where it calls them, so _FORTIFY_SOURCE
# finds no call to replace with a checked one (lintian's informational
# hardening-no-fortify-functions says as much); what is checked is that every
# object of the program is compiled with it.
mapfile -t flag_files < <(find "$build/src" -name flags.make | LC_ALL=C sort)
[ ${#flag_files[@]} -gt 0 ] || fail "no flags.make in $build/src"
for flags in "${flag_files[@]}"; do
    grep -q -- '-D_FORTIFY_SOURCE=2' "$flags" || fail "$flags lacks -D_FORTIFY_SOURCE=2"
done
echo "PIE, BIND_NOW, GNU_RELRO, stack protector and _FORTIFY_SOURCE present"
case "$(dpkg --print-architecture)" in
amd64 | i386)
    # The C library's and the C++ runtime's objects do not all carry the
    # marks, so the linked program does not; the project's own objects must.
    mapfile -t objects < <(find "$build/src" -name '*.o' | LC_ALL=C sort)
    [ ${#objects[@]} -gt 0 ] || fail "no object files in $build/src"
    for object in "${objects[@]}"; do
        readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' ||
            fail "$object is not built with -fcf-protection"
    done
    echo "${#objects[@]} objects built with -fcf-protection (IBT, SHSTK)"
    ;;
esac

step "a second package of the same commit, in another folder, later: the same bytes"
sleep 2
if [ -z "$(git status --porcelain)" ]; then
    # A clone of the commit: other source and build paths, other file times.
    rm -rf "$again"
    git clone --quiet --no-checkout . "$again/src"
    git -C "$again/src" checkout --quiet --detach "$(git rev-parse HEAD)"
    deb_again=$(build_package "$again/src" "$again/build")
else
    echo "the work tree has changes that are not committed: packaging its sources again in $again"
    deb_again=$(build_package . "$again")
fi
cmp "$deb" "$deb_again" || fail "$deb and $deb_again differ"
echo "$deb and $deb_again are identical"

step "dpkg -i"
if dpkg-query -W dftmul >/dev/null 2>&1; then
    echo "dftmul is installed already: replacing it, and removing it at the end"
fi
package_installed=true
as_root dpkg -i "$deb"

step "/usr/bin/dftmul on 12, 34 prints tests/golden/12_34.out"
printf '12\n34\nx\n' | /usr/bin/dftmul >"$scratch/12_34.out"
cmp "$scratch/12_34.out" tests/golden/12_34.out || fail "the transcript differs"

step "manual pages and documentation"
page=/usr/share/man/man1/dftmul.1.gz
page_de=/usr/share/man/de/man1/dftmul.1.gz
if command -v man >/dev/null; then
    found=$(LC_ALL=C LANGUAGE= man -w dftmul) || fail "man -w dftmul finds no page"
    [ "$found" = "$page" ] || fail "man -w dftmul gives $found, expected $page"
    found=$(LC_ALL=C LANGUAGE= man -L de -w dftmul) || fail "man -L de -w dftmul finds no page"
    [ "$found" = "$page_de" ] || fail "man -L de -w dftmul gives $found, expected $page_de"
fi
cmp "$page" "$extracted$page" || fail "$page differs from the package's"
cmp "$page_de" "$extracted$page_de" || fail "$page_de differs from the package's"
for file in /usr/share/doc/dftmul/copyright /usr/share/doc/dftmul/changelog.gz; do
    [ -f "$file" ] || fail "$file is not installed"
done

step "dpkg -r"
package_installed=false
as_root dpkg -r dftmul
for file in /usr/bin/dftmul "$page" "$page_de" /usr/share/doc/dftmul/copyright; do
    [ ! -e "$file" ] || fail "$file is still there after dpkg -r"
done

step "package checks passed"
