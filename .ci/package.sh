#!/usr/bin/env bash
# Installs the program the two ways the README describes and checks both:
# `cmake --install` into a scratch prefix, and the Debian package that
# `cpack -G DEB` builds, installed with dpkg, run, and removed again (also when
# a check fails). Needs root for dpkg (as in CI) or else sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'package.sh: %s\n' "$*" >&2; exit 1; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

build="build-package"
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

step "Release build, tests off"
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" --parallel 2

step "cmake --install: the program and its manual page, nothing else"
cmake --install "$build" --prefix "$scratch/prefix"
installed=$(cd "$scratch/prefix" && find . ! -type d | LC_ALL=C sort)
[ "$installed" = $'./bin/dftmul\n./share/man/man1/dftmul.1' ] ||
    fail "cmake --install gave:"$'\n'"$installed"
[ -x "$scratch/prefix/bin/dftmul" ] || fail "bin/dftmul is not executable"

step "cpack -G DEB"
(cd "$build" && cpack -G DEB)
shopt -s nullglob
debs=("$build"/dftmul_*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "expected one dftmul_*.deb in $build, found ${#debs[@]}"
deb=${debs[0]}
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
[ "$contents" = $'./usr/bin/dftmul\n./usr/share/man/man1/dftmul.1.gz' ] ||
    fail "the package holds:"$'\n'"$contents"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Package)" = dftmul ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version, expected $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "package architecture"
[[ "$(dpkg-deb -f "$deb" Depends)" == *libc6* ]] || fail "no dependency on libc6"

step "dpkg -i"
if dpkg-query -W dftmul >/dev/null 2>&1; then
    echo "dftmul is installed already: replacing it, and removing it at the end"
fi
package_installed=true
as_root dpkg -i "$deb"

step "/usr/bin/dftmul on 12, 34 prints tests/golden/12_34.out"
printf '12\n34\nx\n' | /usr/bin/dftmul >"$scratch/12_34.out"
cmp "$scratch/12_34.out" tests/golden/12_34.out || fail "the transcript differs"

step "manual page"
page=/usr/share/man/man1/dftmul.1.gz
if command -v man >/dev/null; then
    found=$(man -w dftmul) || fail "man -w dftmul finds no page"
    [ "$found" = "$page" ] || fail "man -w dftmul gives $found, expected $page"
fi
gzip -dc "$page" | cmp - man/dftmul.1 || fail "$page is not man/dftmul.1"

step "dpkg -r"
package_installed=false
as_root dpkg -r dftmul
for file in /usr/bin/dftmul "$page"; do
    [ ! -e "$file" ] || fail "$file is still there after dpkg -r"
done

step "package checks passed"
