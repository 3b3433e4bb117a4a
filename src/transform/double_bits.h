#pragma once

#include <cstdint>
#include <cstring>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

static_assert(sizeof(double) == sizeof(std::uint64_t), "doubles are IEEE-754 binary64");

// The IEEE-754 bit pattern of a double and back. std::bit_cast where the
// standard library has it; the libc++ of some toolchains in use (emscripten
// 3.1.6) does not, and a copy of the eight bytes is the same operation.
inline std::uint64_t double_bits(double value)
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<std::uint64_t>(value);
#else
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
#endif
}

inline double double_from_bits(std::uint64_t bits)
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<double>(bits);
#else
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
#endif
}
