#!/usr/bin/env bash
# Installs the program the two ways the README describes and checks both:
# `cmake --install` into a scratch prefix, and the Debian package that
# `cpack -G DEB` builds, with the checks of check_deb.sh (contents, lintian,
# hardening, installed into a throwaway root and removed again); and a second
# package of the same commit, built in another folder at another time, must
# be the same bytes. Builds in build-ci/. Needs dpkg-dev, file, lintian,
# binutils, man-db and git; nothing is installed on the system.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'cpack_package.sh: %s\n' "$*" >&2; exit 1; }

build="build-ci/cpack"
again="build-ci/cpack-again"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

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
cmp "$scratch/prefix/share/man/man1/dftmul.1" man/en/dftmul.1
cmp "$scratch/prefix/share/man/de/man1/dftmul.1" man/de/dftmul.1
cmp "$scratch/prefix/share/doc/dftmul/copyright" debian/copyright
cmp "$scratch/prefix/share/doc/dftmul/changelog" debian/changelog

.ci/check_deb.sh "$deb" "$build"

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

step "CPack package checks passed"
