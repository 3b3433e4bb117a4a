# Cross build with Debian's s390x-linux-gnu toolchain (64-bit IBM Z, a
# big-endian machine); tests and programs run under qemu-s390x -L
# /usr/s390x-linux-gnu, with the C library pinned to that folder's (a
# multiarch C library of the same architecture installed on the host would
# otherwise be found first, and programs abort):
#   cmake -B build-s390x-linux-gnu --toolchain cmake/toolchains/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
# GoogleTest, built from source in a cross build, also compiles C.
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu -E LD_LIBRARY_PATH=/usr/s390x-linux-gnu/lib)
