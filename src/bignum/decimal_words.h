#pragma once

#include <cstddef>
#include <cstdint>

// Decimal digits read several at a time, for the residue check and the
// number-theoretic path's words.

// The nine digits at text as a number below 10^9: the first one times 10^8
// plus the other eight, read as one word (the first of them in its lowest
// byte, whatever the machine's byte order) and combined in three steps of
// parallel multiplications: pairs of digits, then pairs of pairs, then the
// two halves. Nine digits one after another would be a chain of nine
// dependent multiplications, the longest wait of the residue check.
inline std::uint64_t nine_digits(const char* text)
{
    std::uint64_t word = 0;
    for (std::size_t j = 0; j < 8; ++j) {
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[1 + j])) << (8 * j);
    }
    word -= 0x3030303030303030U;
    // Each 16-bit lane: its first digit times 10 plus its second.
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFU;
    // Each 32-bit lane: its first pair times 100 plus its second.
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFU;
    // The first four digits times 10^4 plus the last four.
    const std::uint64_t eight = (word & 0xFFFFU) * 10000 + (word >> 32);
    return static_cast<std::uint64_t>(text[0] - '0') * 100000000U + eight;
}

// The eighteen digits at text as a number below 10^18.
inline std::uint64_t eighteen_digits(const char* text)
{
    return nine_digits(text) * 1000000000U + nine_digits(text + 9);
}
