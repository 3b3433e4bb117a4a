#include "bignum/residues.h"

#include <cstddef>

#include "bignum/big_product_internal.h"
#include "bignum/decimal_words.h"
#include "system/parallel.h"

std::uint32_t decimal_residue(std::string_view digits, std::uint32_t prime)
{
    // r < prime < 2^31 and a block below 10^9: r * 10^9 + block < 2^61.
    std::uint64_t r = 0;
    std::size_t i = 0;
    const std::size_t head = digits.size() % 9;
    for (; i < head; ++i) {
        r = r * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    }
    for (; i < digits.size(); i += 9) {
        std::uint64_t block = 0;
        for (std::size_t j = 0; j < 9; ++j) {
            block = block * 10 + static_cast<std::uint64_t>(digits[i + j] - '0');
        }
        r = (r * 1000000000U + block) % prime;
    }
    return static_cast<std::uint32_t>(r % prime);
}

namespace {

// 10^18 mod P: a block of eighteen digits shifts a residue by it.
template <std::uint64_t P>
constexpr std::uint64_t BLOCK_SHIFT = 1000000000000000000U % P;

// (r 10^18 + block) mod P, for r < P < 2^31 and block < 10^18: r times
// 10^18 mod P is below 2^62, and adding the block (below 2^60) stays below
// 2^63. P a constant, so that the remainder is a multiplication.
template <std::uint64_t P>
std::uint64_t horner(std::uint64_t r, std::uint64_t block)
{
    return (r * BLOCK_SHIFT<P> + block) % P;
}

// 10^(18 blocks) mod P, by squaring.
template <std::uint64_t P>
std::uint64_t shift_power(std::size_t blocks)
{
    std::uint64_t power = 1;
    std::uint64_t square = BLOCK_SHIFT<P>;
    for (; blocks != 0; blocks /= 2) {
        if (blocks % 2 != 0) {
            power = power * square % P;
        }
        square = square * square % P;
    }
    return power;
}

// The residues of the text's head (its length mod 18 digits) and of the
// blocks of eighteen after it, mod each prime: Horner's rule on two halves
// of the blocks at once, eight independent chains (each step waits for the
// last one's remainder), then first half * 10^(18 * blocks of the second) +
// second half. Eighteen digits a step rather than nine: half the
// remainders, the most costly part of the check.
template <std::uint64_t P0, std::uint64_t P1, std::uint64_t P2, std::uint64_t P3>
void residues_of(std::string_view digits, std::uint32_t* residues)
{
    const char* const text = digits.data();
    const std::size_t head = digits.size() % 18;
    std::uint64_t first = 0;
    for (std::size_t i = 0; i < head; ++i) {
        first = first * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    // first < 10^17.
    const std::size_t blocks = digits.size() / 18;
    const std::size_t half = blocks / 2;
    const char* const lower = text + head;
    const char* const upper = lower + 18 * half;
    std::uint64_t a[4] = {first % P0, first % P1, first % P2, first % P3};
    std::uint64_t b[4] = {0, 0, 0, 0};
    for (std::size_t j = 0; j < half; ++j) {
        const std::uint64_t x = eighteen_digits(lower + 18 * j);
        const std::uint64_t y = eighteen_digits(upper + 18 * j);
        a[0] = horner<P0>(a[0], x);
        a[1] = horner<P1>(a[1], x);
        a[2] = horner<P2>(a[2], x);
        a[3] = horner<P3>(a[3], x);
        b[0] = horner<P0>(b[0], y);
        b[1] = horner<P1>(b[1], y);
        b[2] = horner<P2>(b[2], y);
        b[3] = horner<P3>(b[3], y);
    }
    if (blocks % 2 != 0) {
        const std::uint64_t y = eighteen_digits(upper + 18 * half);
        b[0] = horner<P0>(b[0], y);
        b[1] = horner<P1>(b[1], y);
        b[2] = horner<P2>(b[2], y);
        b[3] = horner<P3>(b[3], y);
    }
    const std::size_t upper_blocks = blocks - half;
    residues[0] = static_cast<std::uint32_t>((a[0] * shift_power<P0>(upper_blocks) + b[0]) % P0);
    residues[1] = static_cast<std::uint32_t>((a[1] * shift_power<P1>(upper_blocks) + b[1]) % P1);
    residues[2] = static_cast<std::uint32_t>((a[2] * shift_power<P2>(upper_blocks) + b[2]) % P2);
    residues[3] = static_cast<std::uint32_t>((a[3] * shift_power<P3>(upper_blocks) + b[3]) % P3);
}

}  // namespace

void decimal_residues(std::string_view digits, std::uint32_t* residues)
{
    static_assert(sizeof CHECK_PRIMES / sizeof CHECK_PRIMES[0] == 4, "four chains a half");
    residues_of<CHECK_PRIMES[0], CHECK_PRIMES[1], CHECK_PRIMES[2], CHECK_PRIMES[3]>(digits,
                                                                                    residues);
}

namespace {

struct CheckWork {
    std::string_view texts[3];  // the operands, the product
    std::uint32_t residues[3][4] = {};
};

void residue_task(std::size_t i, void* context)
{
    auto& work = *static_cast<CheckWork*>(context);
    if (i == 0) {
        decimal_residues(work.texts[2], work.residues[2]);
    } else {
        decimal_residues(work.texts[0], work.residues[0]);
        decimal_residues(work.texts[1], work.residues[1]);
    }
}

}  // namespace

bool product_residues_agree(std::string_view digits1, std::string_view digits2,
                            std::string_view product, int threads)
{
    CheckWork work;
    work.texts[0] = digits1;
    work.texts[1] = digits2;
    work.texts[2] = product;
    run_parallel(2, threads, residue_task, &work);
    bool agree = true;
    for (std::size_t p = 0; p < 4; ++p) {
        const std::uint64_t r1 = work.residues[0][p];
        const std::uint64_t r2 = work.residues[1][p];
        agree = agree && (r1 * r2) % CHECK_PRIMES[p] == work.residues[2][p];
    }
    return agree;
}
