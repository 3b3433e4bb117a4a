#!/usr/bin/env bash
# A packager's flags cannot change the printed bytes without a word.
#
# 1. A g++ build with Debian's build flags (hardened, with link-time
#    optimisation), every floating-point flag that breaks exactness and
#    -march=native in CMAKE_CXX_FLAGS, where the project's own flags come
#    after them and override them (configure says so), and -ffp-contract=fast
#    added after the project's flags by a compiler wrapper, as a specs file or
#    a wrapper of a distribution would (the kernel's pragma overrides that):
#    every test passes, the test of the unit roots against MPFR included, and
#    the program prints the bytes of a plain build.
# 2. -ffast-math added after the project's flags, by a g++ wrapper and by
#    clang's CCC_OVERRIDE_OPTIONS: the kernel does not compile, and says why.
#
#   .ci/hostile_flags.sh [REFERENCE]
# compares with the program REFERENCE, or else with a plain Release build of
# its own. Builds in build-ci/; CXXFLAGS (e.g. -Werror) come from the caller.
# Needs dpkg-dev (dpkg-buildflags), clang and libmpfr-dev.
set -euo pipefail
reference=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'hostile_flags.sh: %s\n' "$*" >&2; exit 1; }

folder=build-ci/hostile
rm -rf "$folder"
mkdir -p "$folder/wrappers"

# A compiler wrapper that adds its flags after all others.
wrapper() {
    local name=$1 compiler=$2
    shift 2
    printf '#!/bin/sh\nexec %s "$@" %s\n' "$compiler" "$*" >"$folder/wrappers/$name"
    chmod +x "$folder/wrappers/$name"
}
wrapper contract-fast-g++ g++ -ffp-contract=fast
wrapper fast-math-g++ g++ -ffast-math

if [ -z "$reference" ]; then
    step "plain Release build to compare with"
    cmake -S . -B "$folder/reference" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$folder/reference" --parallel 2 --target dftmul
    reference=$folder/reference/dftmul
fi

step "g++ with Debian's flags, LTO, -Ofast and fast contraction, and -ffp-contract=fast after the project's flags"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all optimize=+lto"
hostile="-Ofast -ffast-math -funsafe-math-optimizations -ffp-contract=fast -march=native"
CXX="$PWD/$folder/wrappers/contract-fast-g++" cmake -S . -B "$folder/build" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $hostile ${CXXFLAGS:-}" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O3 -ffast-math" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" | tee "$folder/configure.log"
grep -q '^-- Floating-point flags .* are overridden' "$folder/configure.log" ||
    fail "configure did not say that it overrides the floating-point flags"
cmake --build "$folder/build" --parallel 2
ctest --test-dir "$folder/build" --output-on-failure --parallel 2
ctest --test-dir "$folder/build" -N -R Mpfr | grep 'Total Tests: [1-9]' >/dev/null ||
    fail "the test of the unit roots against MPFR was not built (libmpfr-dev)"
python3 tests/cli/compare_builds.py "$reference" -- "$folder/build/dftmul"

step "-ffast-math after the project's flags does not compile"
# Compiles the kernel only; the build must fail with the kernel's own reason.
refused() {
    local name=$1
    shift
    if env "$@" cmake --build "$folder/$name" --target dftmul_transform >"$folder/$name.log" 2>&1; then
        fail "$name: the kernel compiled with -ffast-math after the project's flags"
    fi
    grep -q 'fast-math semantics are on' "$folder/$name.log" ||
        fail "$name: the build failed without the kernel's reason: $(tail -5 "$folder/$name.log")"
    echo "$name: refused, $(grep -m 1 -o 'error: .*fast-math semantics are on' "$folder/$name.log")"
}
CXX="$PWD/$folder/wrappers/fast-math-g++" cmake -S . -B "$folder/fast-math-g++" \
    -DBUILD_TESTING=OFF >/dev/null
refused fast-math-g++
CXX=clang++ cmake -S . -B "$folder/fast-math-clang++" -DBUILD_TESTING=OFF >/dev/null
refused fast-math-clang++ CCC_OVERRIDE_OPTIONS="+-ffast-math"

step "hostile flags: the same bytes, or no program"
