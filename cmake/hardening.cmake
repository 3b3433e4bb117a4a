# Hardening, as Debian builds every program: a position-independent
# executable, stack protector, fortified C library calls in optimised builds,
# control-flow protection, and relocations made read-only after start-up.
# Every flag is tried with the compiler and linker in use first, so cross
# toolchains that lack one (-fcf-protection is x86 only, -z relro/now ELF only,
# the fortified calls need glibc) still configure and build without it.
#
# Included from the top-level CMakeLists.txt before any target is made, with
# the interface target dftmul_flags that every target links.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)
include(CMakePushCheckState)

# Position-independent executables: every object compiled with -fPIE, as
# Debian's compilers do by default, and the programs linked with -pie. (The
# project's libraries are static and end up in programs only, so they need
# no -fPIC, which CMAKE_POSITION_INDEPENDENT_CODE would give them; only with
# the Python module do they go into a shared object as well, and then every
# object is compiled with -fPIC, from which a PIE program links as well.)
check_pie_supported(OUTPUT_VARIABLE pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    if(DFTMUL_PYTHON)
        target_compile_options(dftmul_flags INTERFACE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
    else()
        target_compile_options(dftmul_flags INTERFACE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    target_link_options(dftmul_flags INTERFACE
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CXX_LINK_OPTIONS_PIE}>")
else()
    message(STATUS "Hardening: no position-independent executable: ${pie_message}")
endif()

# A canary in every function with a local array or an address-taken local.
# Compiled and linked with the flag: MinGW's g++ then links libssp, which
# holds the canary's check there.
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_FLAGS -fstack-protector-strong)
set(CMAKE_REQUIRED_LINK_OPTIONS -fstack-protector-strong)
check_cxx_source_compiles([[
#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
    char buffer[64];
    std::strncpy(buffer, argv[0], sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    return std::puts(buffer) + argc;
}]] DFTMUL_HAVE_STACK_PROTECTOR_STRONG)
cmake_pop_check_state()
if(DFTMUL_HAVE_STACK_PROTECTOR_STRONG)
    target_compile_options(dftmul_flags INTERFACE -fstack-protector-strong)
    target_link_options(dftmul_flags INTERFACE -fstack-protector-strong)
    if(MINGW)
        # Linked in, so that the program needs no libssp-0.dll.
        target_link_libraries(dftmul_flags INTERFACE -l:libssp.a)
    endif()
endif()

# Indirect-branch tracking and shadow-stack marks (x86 only).
check_cxx_compiler_flag(-fcf-protection DFTMUL_HAVE_CF_PROTECTION)
if(DFTMUL_HAVE_CF_PROTECTION)
    target_compile_options(dftmul_flags INTERFACE -fcf-protection)
endif()

# Checked variants of the C library's string and output calls. They need an
# optimising build (glibc warns at -O0 and checks nothing), and they are left
# out of sanitizer and fuzz builds, where the checked variants would bypass
# the sanitizers' own interception of those calls. MinGW's C library has no
# checked variants without libssp, so the check links a program that uses one.
if(NOT DFTMUL_SANITIZED)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_FLAGS "-O2")
    set(CMAKE_REQUIRED_DEFINITIONS -D_FORTIFY_SOURCE=2)
    check_cxx_source_compiles([[
#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
    char buffer[16];
    std::memcpy(buffer, argv[0], static_cast<std::size_t>(argc));
    std::snprintf(buffer, sizeof buffer, "%d", argc);
    return buffer[0];
}]] DFTMUL_HAVE_FORTIFY_SOURCE)
    cmake_pop_check_state()
    # A value given by the caller's flags (e.g. 3) is kept rather than redefined.
    if(DFTMUL_HAVE_FORTIFY_SOURCE AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
        target_compile_definitions(dftmul_flags INTERFACE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
endif()

# Relocations read-only after start-up (RELRO), with every symbol bound at
# start-up (BIND_NOW) so that the whole table can be made read-only. ELF only.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    check_linker_flag(CXX "LINKER:-z,relro,-z,now" DFTMUL_HAVE_RELRO_NOW)
    if(DFTMUL_HAVE_RELRO_NOW)
        target_link_options(dftmul_flags INTERFACE "LINKER:-z,relro" "LINKER:-z,now")
    endif()
endif()

# The build folders stay out of the compiled code (file names of assertions,
# debugging information), so the same sources give the same bytes wherever
# they are built. The source folder is mapped first: a build folder inside it
# then matches its own, later entry.
check_cxx_compiler_flag("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    DFTMUL_HAVE_FILE_PREFIX_MAP)
if(DFTMUL_HAVE_FILE_PREFIX_MAP)
    target_compile_options(dftmul_flags INTERFACE
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
        "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()
