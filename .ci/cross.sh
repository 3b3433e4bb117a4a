#!/usr/bin/env bash
# The same bytes on other machines: cross-builds the program for 32-bit x86
# and 64-bit ARM Linux (Debian's cross g++, run under qemu-user) and for
# 64-bit Windows (MinGW-w64, run under Wine), runs the unit tests of the Linux
# builds under their emulator, and compares every build's output and exit
# status with a native build's on every golden input, a few edge inputs and
# 300 random operand pairs. No build needs the maths library. Run from the
# repository root; CXXFLAGS (e.g. -Werror) come from the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'cross.sh: %s\n' "$*" >&2; exit 1; }

step "native reference build"
native=build-cross-native
rm -rf "$native"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$native" --parallel 2 --target dftmul

# Configures and builds with the toolchain file of target; further arguments
# go to cmake.
build() {
    local target=$1
    shift
    rm -rf "build-$target"
    cmake -S . -B "build-$target" --toolchain "cmake/toolchains/$target.cmake" \
        -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "build-$target" --parallel 2
}

for target in i686-linux-gnu aarch64-linux-gnu; do
    case $target in
    i686-linux-gnu) emulator=(qemu-i386 -L /usr/i686-linux-gnu) ;;
    aarch64-linux-gnu) emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu) ;;
    esac
    step "$target: build, unit tests under ${emulator[0]}"
    build "$target"
    ctest --test-dir "build-$target" -L unit --output-on-failure
    if "$target-readelf" -d "build-$target/dftmul" | grep -q 'NEEDED.*libm\.'; then
        fail "build-$target/dftmul needs the maths library"
    fi
    step "$target: the native bytes"
    python3 tests/cli/compare_builds.py "$native/dftmul" -- "${emulator[@]}" "build-$target/dftmul"
done

# MinGW-w64's default thread model has no std::mutex, which GoogleTest needs,
# so the Windows build is the program alone; its output is compared whole.
step "x86_64-w64-mingw32: build"
build x86_64-w64-mingw32 -DBUILD_TESTING=OFF
dlls=$(x86_64-w64-mingw32-objdump -p build-x86_64-w64-mingw32/dftmul.exe |
    sed -n 's/^\tDLL Name: //p' | LC_ALL=C sort | tr '\n' ' ')
echo "needs: $dlls"
# Windows' own DLLs only: no MinGW runtime (libstdc++, libgcc, libssp,
# libwinpthread) that a user would have to ship beside the program.
case " $dlls" in
*" lib"*) fail "dftmul.exe needs a MinGW runtime DLL: $dlls" ;;
esac

step "x86_64-w64-mingw32: the native bytes under Wine"
export WINEPREFIX="$PWD/build-wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One persistent server (its prefix folder must exist) and a booted prefix,
# started with their output elsewhere: Wine's background processes would otherwise hold the pipes of
# the first run open, and every run would wait seconds for a server.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
wine wineboot -i </dev/null >/dev/null 2>&1
python3 tests/cli/compare_builds.py "$native/dftmul" -- wine build-x86_64-w64-mingw32/dftmul.exe

step "cross builds print the native bytes"
