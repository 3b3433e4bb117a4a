#!/usr/bin/env bash
# The same bytes on other machines: cross-builds the program for 32-bit x86,
# 64-bit ARM and 64-bit IBM Z (s390x, big-endian) Linux with Debian's cross
# g++, run under qemu-user, and for 64-bit Windows with MinGW-w64, run under
# Wine. Every unit test of each Linux build runs under its emulator, the test
# of the unit roots against MPFR included; and every build's output and exit
# status is compared with a native build's on every golden input, a few edge
# inputs, the options and 300 random operand pairs. No build needs the maths
# library.
#
# The target's MPFR and GMP come from Debian's packages for that
# architecture, downloaded with apt-get and unpacked into the build folder
# (nothing is installed), so dpkg must know the architecture:
#   dpkg --add-architecture i386 && dpkg --add-architecture arm64 &&
#   dpkg --add-architecture s390x && apt-get update
#
#   .ci/cross.sh [TARGET...]
# builds the targets named (default: all four, i686-linux-gnu
# aarch64-linux-gnu s390x-linux-gnu x86_64-w64-mingw32) in build-ci/. Run
# from anywhere; CXXFLAGS (e.g. -Werror) come from the caller.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'cross.sh: %s\n' "$*" >&2; exit 1; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(i686-linux-gnu aarch64-linux-gnu s390x-linux-gnu x86_64-w64-mingw32)
fi

step "native reference build"
native=build-ci/cross-native
rm -rf "$native"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$native" --parallel 2 --target dftmul

# Configures and builds with the toolchain file of target in build-ci/cross-<target>;
# further arguments go to cmake.
build() {
    local target=$1
    shift
    rm -rf "build-ci/cross-$target"
    cmake -S . -B "build-ci/cross-$target" --toolchain "cmake/toolchains/$target.cmake" \
        -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "build-ci/cross-$target" --parallel 2
}

# Unpacks the MPFR and GMP of Debian architecture arch (multiarch triplet
# triplet) into folder, once: headers in folder/usr/include (gmp.h beside
# mpfr.h), libraries in folder/usr/lib/triplet.
fetch_mpfr() {
    local arch=$1 triplet=$2 folder=$3
    [ -f "$folder/usr/include/gmp.h" ] && return
    rm -rf "$folder"
    mkdir -p "$folder/debs"
    local sandbox=()
    if [ "$(id -u)" -eq 0 ]; then
        # apt's download user could not write to this folder.
        sandbox=(-o APT::Sandbox::User=root)
    fi
    (cd "$folder/debs" && apt-get -qq "${sandbox[@]}" download \
        "libmpfr-dev:$arch" "libmpfr6:$arch" "libgmp-dev:$arch" "libgmp10:$arch") ||
        fail "cannot download MPFR for $arch: dpkg --add-architecture $arch && apt-get update"
    for deb in "$folder"/debs/*.deb; do
        dpkg-deb -x "$deb" "$folder"
    done
    ln -s "$triplet/gmp.h" "$folder/usr/include/gmp.h"
}

linux_target() {
    local target=$1 arch triplet qemu
    case $target in
    i686-linux-gnu) arch=i386 triplet=i386-linux-gnu qemu=qemu-i386 ;;
    aarch64-linux-gnu) arch=arm64 triplet=aarch64-linux-gnu qemu=qemu-aarch64 ;;
    s390x-linux-gnu) arch=s390x triplet=s390x-linux-gnu qemu=qemu-s390x ;;
    esac
    local emulator=("$qemu" -L "/usr/$target" -E "LD_LIBRARY_PATH=/usr/$target/lib")
    local mpfr="$PWD/build-ci/mpfr-$arch" folder="build-ci/cross-$target"

    step "$target: build with MPFR for $arch, every unit test under $qemu"
    fetch_mpfr "$arch" "$triplet" "$mpfr"
    # The test program finds both libraries through its RPATH (an old-style
    # one, which also serves libmpfr's own search for libgmp).
    build "$target" -DMPFR_INCLUDE_DIR="$mpfr/usr/include" \
        -DMPFR_LIBRARY="$mpfr/usr/lib/$triplet/libmpfr.so" \
        -DGMP_LIBRARY="$mpfr/usr/lib/$triplet/libgmp.so" \
        -DCMAKE_EXE_LINKER_FLAGS=-Wl,--disable-new-dtags
    ctest --test-dir "$folder" -L unit --output-on-failure --parallel 2
    # The test against MPFR is among them, not skipped for want of MPFR.
    ctest --test-dir "$folder" -N -L unit -R Mpfr | grep 'Total Tests: [1-9]' >/dev/null ||
        fail "$target: the test of the unit roots against MPFR was not built"
    if "$target-readelf" -d "$folder/dftmul" | grep 'NEEDED.*libm\.' >/dev/null; then
        fail "$folder/dftmul needs the maths library"
    fi

    step "$target: the native bytes"
    python3 tests/cli/compare_builds.py "$native/dftmul" -- "${emulator[@]}" "$folder/dftmul"
}

# MinGW-w64's default thread model has no std::mutex, which GoogleTest needs,
# so the Windows build is the program alone; its output is compared whole.
windows_target() {
    local folder=build-ci/cross-x86_64-w64-mingw32
    step "x86_64-w64-mingw32: build"
    build x86_64-w64-mingw32 -DBUILD_TESTING=OFF
    local dlls
    dlls=$(x86_64-w64-mingw32-objdump -p "$folder/dftmul.exe" |
        sed -n 's/^\tDLL Name: //p' | LC_ALL=C sort | tr '\n' ' ')
    echo "needs: $dlls"
    # Windows' own DLLs only: no MinGW runtime (libstdc++, libgcc, libssp,
    # libwinpthread) that a user would have to ship beside the program.
    case " $dlls" in
    *" lib"*) fail "dftmul.exe needs a MinGW runtime DLL: $dlls" ;;
    esac

    step "x86_64-w64-mingw32: the native bytes under Wine"
    export WINEPREFIX="$PWD/build-ci/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # One persistent server (its prefix folder must exist) and a booted
    # prefix, started with their output elsewhere: Wine's background processes
    # would otherwise hold the pipes of the first run open, and every run would
    # wait seconds for a server.
    mkdir -p "$WINEPREFIX"
    # dftmul.exe is a 64-bit program, so the 64-bit loader runs it. Debian's
    # `wine` script prefers the 32-bit loader whenever wine32 is installed,
    # and that one cannot start where the kernel runs no 32-bit programs
    # ("Exec format error", status 126).
    local wine=(wine)
    if [ -x /usr/lib/wine/wine64 ]; then
        export WINELOADER=/usr/lib/wine/wine64
        wine=("$WINELOADER")
    fi
    wineserver -p </dev/null >/dev/null 2>&1 || true  # (one may run already)
    trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
    "${wine[@]}" wineboot -i </dev/null >/dev/null 2>&1
    python3 tests/cli/compare_builds.py --retry-unstarted "$native/dftmul" -- "${wine[@]}" "$folder/dftmul.exe"
}

for target in "${targets[@]}"; do
    case $target in
    i686-linux-gnu | aarch64-linux-gnu | s390x-linux-gnu) linux_target "$target" ;;
    x86_64-w64-mingw32) windows_target ;;
    *) fail "unknown target $target" ;;
    esac
done

step "cross builds print the native bytes: ${targets[*]}"
