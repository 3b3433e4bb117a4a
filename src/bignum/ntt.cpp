#include "bignum/ntt.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>

#include "bignum/ntt_arithmetic.h"
#include "bignum/ntt_internal.h"
#include "bignum/parts.h"
#include "system/parallel.h"

// The primes are the three largest p = c 2^32 + 1 below 2^62 that are prime,
// found by counting c down from floor((2^62 - 1) / 2^32) and testing each p
// with Miller-Rabin on the bases 2, 3, 5, ..., 37 (the first twelve primes,
// deterministic below 3.3e24). A root of order 2^32 is g^c for a primitive
// root g: the smallest g with g^((p-1)/q) != 1 for every prime q of p - 1
// (c = 2 * 311 * 1726273, 2^2 * 3 * 277 * 323027, 2^5 * 479 * 70051). To
// re-check, in Python: pow(r, 2**31, p) == p - 1 and pow(r, 2**32, p) == 1.
const std::uint64_t NTT_PRIMES[NTT_PRIME_COUNT] = {
    4611685941117976577U,  // 0x3fffffee00000001
    4611685692009873409U,  // 0x3fffffb400000001
    4611685606110527489U,  // 0x3fffffa000000001
};
const std::uint64_t NTT_ROOTS[NTT_PRIME_COUNT] = {
    69433692538710738U,
    458164920477615602U,
    3318345213167893729U,
};

namespace {

using Word = std::uint64_t;

// The cache-aware order of the butterflies (which never changes a result):
// a block of at most cut.row_words words runs all its levels while it stays
// in the second-level cache (PROGRAM_CUT: 2^15 words, 256 KiB of the 1 MiB
// or more of current x86-64 and ARM cores), recursing down to L1_WORDS
// (2^11 words, 16 KiB of a 32 KiB or larger first-level cache) before it
// runs levels one sweep at a time. A longer block is seen as R rows of C
// words: its first log2(R) levels pair words of the same column, so they
// run on strips of STRIP_WIDTH columns copied out into a buffer of R *
// STRIP_WIDTH words (R <= cut.strip_rows, 2^12: 512 KiB at most), then each
// row as a block of its own. Every word thus crosses main memory twice per
// transform up to 2^27 words (four times above) instead of once per pair of
// levels. The copy avoids the rows' power-of-two stride, which would map a
// strip onto a few cache sets; strips two cache lines wide halve the pages
// a strip visits per word. Measured at 2^27 words on one core of a shared
// machine (so within about 0.2 s): 2.7 s, against 2.9 s with rows of 2^14
// and strips one line wide. The tests choose smaller cuts to reach every
// path at small lengths.
constexpr std::size_t L1_WORDS = std::size_t{1} << 11;
constexpr NttCut PROGRAM_CUT = {std::size_t{1} << 15, std::size_t{1} << 12};
constexpr std::size_t STRIP_WIDTH = 16;  // two 64-byte cache lines

// A root with its Shoup quotient.
struct Root {
    Word w = 0;
    Word quotient = 0;
};

struct Modulus {
    Word p = 0;
    Word twice_p = 0;
};

// The forward root of block b: r[b].
inline Root forward_root(const Word* table, std::size_t b)
{
    return {table[2 * b], table[2 * b + 1]};
}

// The inverse root of block b: with e = bitrev(b), c^-1 = w^-e = -w^(N/2 -
// e), and N/2 - e, the negation of e in its bits, is bitrev of b' = 3 * 2^k
// - 1 - b for 2^k <= b < 2^(k+1) (b's top bit kept, those below it
// complemented), so c^-1 = -r[b'] = p - r[b']. p - r has the quotient 2^64 -
// 1 - floor(r 2^64 / p), as r 2^64 / p is never a whole number (p is an odd
// prime, 0 < r < p).
inline Root inverse_root(const Word* table, Word p, std::size_t b)
{
    if (b == 0) {
        return {table[0], table[1]};
    }
    const std::size_t reflected = 3 * std::bit_floor(b) - 1 - b;
    return {p - table[2 * reflected], ~table[2 * reflected + 1]};
}

// x - bound if x >= bound, else x: where x < bound, x - bound wraps to
// above x, so the smaller of the two is the answer either way. Written as a
// minimum, compilers make it a conditional move rather than a branch, which
// the data would mispredict half the time.
inline Word subtract_if_above(Word x, Word bound)
{
    return std::min(x, x - bound);
}

// (x, y) -> (x + c y, x - c y) mod p, inputs and outputs in [0, 4p).
inline void forward_butterfly(Word& x, Word& y, Root c, Modulus m)
{
    const Word u = subtract_if_above(x, m.twice_p);         // x mod 2p, in [0, 2p)
    const Word t = ntt_mul_shoup(y, c.w, c.quotient, m.p);  // c y mod p, in [0, 2p)
    x = u + t;                                              // u + c y, in [0, 4p)
    y = u - t + m.twice_p;                                  // u - c y + 2p, in (0, 4p)
}

// (x, y) -> (x + y, (x - y) c^-1) mod p, inputs and outputs in [0, 2p).
inline void inverse_butterfly(Word& x, Word& y, Root c_inverse, Modulus m)
{
    const Word sum = x + y;                     // in [0, 4p)
    const Word difference = x - y + m.twice_p;  // x - y + 2p, in (0, 4p)
    x = subtract_if_above(sum, m.twice_p);      // x + y mod 2p, in [0, 2p)
    y = ntt_mul_shoup(difference, c_inverse.w, c_inverse.quotient, m.p);  // in [0, 2p)
}

// The same for block 0, whose root is 1: y mod 2p by a subtraction rather
// than a product. Block 0 of each level is its first, so the first two
// levels spare three quarters of their products, and so on down: two
// levels' worth of the log2 N levels' products in all.
inline void forward_butterfly_one(Word& x, Word& y, Modulus m)
{
    const Word u = subtract_if_above(x, m.twice_p);  // x mod 2p, in [0, 2p)
    const Word t = subtract_if_above(y, m.twice_p);  // y mod 2p, in [0, 2p)
    x = u + t;                                       // u + y, in [0, 4p)
    y = u - t + m.twice_p;                           // u - y + 2p, in (0, 4p)
}

inline void inverse_butterfly_one(Word& x, Word& y, Modulus m)
{
    const Word sum = x + y;                        // in [0, 4p)
    const Word difference = x - y + m.twice_p;     // x - y + 2p, in (0, 4p)
    x = subtract_if_above(sum, m.twice_p);         // x + y mod 2p, in [0, 2p)
    y = subtract_if_above(difference, m.twice_p);  // x - y mod 2p, in [0, 2p)
}

// The butterflies of block b, with FIRST for b = 0 (root 1).
template <bool FIRST>
inline void forward_butterfly_of(Word& x, Word& y, Root c, Modulus m)
{
    if constexpr (FIRST) {
        forward_butterfly_one(x, y, m);
    } else {
        forward_butterfly(x, y, c, m);
    }
}

template <bool FIRST>
inline void inverse_butterfly_of(Word& x, Word& y, Root c_inverse, Modulus m)
{
    if constexpr (FIRST) {
        inverse_butterfly_one(x, y, m);
    } else {
        inverse_butterfly(x, y, c_inverse, m);
    }
}

// One forward level on block b of 2q words: the pairs (i, i + q).
void forward_radix2(Word* a, std::size_t q, Root c, Modulus m)
{
    for (std::size_t i = 0; i < q; ++i) {
        forward_butterfly(a[i], a[i + q], c, m);
    }
}

// Two forward levels on block b of 4q words in one sweep: block b's pairs
// (i, i + 2q), then its halves' pairs (i, i + q) as blocks 2b and 2b + 1.
template <bool FIRST>
void forward_radix4_of(const Word* table, Word* a, std::size_t q, std::size_t b, Modulus m)
{
    const Root c = forward_root(table, b);
    const Root c_low = forward_root(table, 2 * b);
    const Root c_high = forward_root(table, 2 * b + 1);
    Word* a1 = a + q;
    Word* a2 = a + 2 * q;
    Word* a3 = a + 3 * q;
    for (std::size_t i = 0; i < q; ++i) {
        Word x0 = a[i];
        Word x1 = a1[i];
        Word x2 = a2[i];
        Word x3 = a3[i];
        forward_butterfly_of<FIRST>(x0, x2, c, m);
        forward_butterfly_of<FIRST>(x1, x3, c, m);
        forward_butterfly_of<FIRST>(x0, x1, c_low, m);
        forward_butterfly(x2, x3, c_high, m);
        a[i] = x0;
        a1[i] = x1;
        a2[i] = x2;
        a3[i] = x3;
    }
}

void forward_radix4(const Word* table, Word* a, std::size_t q, std::size_t b, Modulus m)
{
    if (b == 0) {
        forward_radix4_of<true>(table, a, q, b, m);
    } else {
        forward_radix4_of<false>(table, a, q, b, m);
    }
}

// The inverse of forward_radix2.
void inverse_radix2(Word* a, std::size_t q, Root c_inverse, Modulus m)
{
    for (std::size_t i = 0; i < q; ++i) {
        inverse_butterfly(a[i], a[i + q], c_inverse, m);
    }
}

// The inverse of forward_radix4: blocks 2b and 2b + 1 first, then block b.
template <bool FIRST>
void inverse_radix4_of(const Word* table, Word* a, std::size_t q, std::size_t b, Modulus m)
{
    const Root c = inverse_root(table, m.p, b);
    const Root c_low = inverse_root(table, m.p, 2 * b);
    const Root c_high = inverse_root(table, m.p, 2 * b + 1);
    Word* a1 = a + q;
    Word* a2 = a + 2 * q;
    Word* a3 = a + 3 * q;
    for (std::size_t i = 0; i < q; ++i) {
        Word x0 = a[i];
        Word x1 = a1[i];
        Word x2 = a2[i];
        Word x3 = a3[i];
        inverse_butterfly_of<FIRST>(x0, x1, c_low, m);
        inverse_butterfly(x2, x3, c_high, m);
        inverse_butterfly_of<FIRST>(x0, x2, c, m);
        inverse_butterfly_of<FIRST>(x1, x3, c, m);
        a[i] = x0;
        a1[i] = x1;
        a2[i] = x2;
        a3[i] = x3;
    }
}

void inverse_radix4(const Word* table, Word* a, std::size_t q, std::size_t b, Modulus m)
{
    if (b == 0) {
        inverse_radix4_of<true>(table, a, q, b, m);
    } else {
        inverse_radix4_of<false>(table, a, q, b, m);
    }
}

// forward_radix4 on `count` blocks of four words, numbered from b: the last
// two levels of a row, in one loop rather than a call per block.
void forward_radix4_fours(const Word* table, Word* a, std::size_t count, std::size_t b, Modulus m)
{
    for (std::size_t k = 0; k < count; ++k, a += 4) {
        Word x0 = a[0];
        Word x1 = a[1];
        Word x2 = a[2];
        Word x3 = a[3];
        const Root c = forward_root(table, b + k);
        forward_butterfly(x0, x2, c, m);
        forward_butterfly(x1, x3, c, m);
        forward_butterfly(x0, x1, forward_root(table, 2 * (b + k)), m);
        forward_butterfly(x2, x3, forward_root(table, 2 * (b + k) + 1), m);
        a[0] = x0;
        a[1] = x1;
        a[2] = x2;
        a[3] = x3;
    }
}

// inverse_radix4 on `count` blocks of four words, numbered from b.
void inverse_radix4_fours(const Word* table, Word* a, std::size_t count, std::size_t b, Modulus m)
{
    for (std::size_t k = 0; k < count; ++k, a += 4) {
        Word x0 = a[0];
        Word x1 = a[1];
        Word x2 = a[2];
        Word x3 = a[3];
        inverse_butterfly(x0, x1, inverse_root(table, m.p, 2 * (b + k)), m);
        inverse_butterfly(x2, x3, inverse_root(table, m.p, 2 * (b + k) + 1), m);
        const Root c = inverse_root(table, m.p, b + k);
        inverse_butterfly(x0, x2, c, m);
        inverse_butterfly(x1, x3, c, m);
        a[0] = x0;
        a[1] = x1;
        a[2] = x2;
        a[3] = x3;
    }
}

// The levels from blocks of `words` words down to pairs `unit` apart.
std::size_t level_count(std::size_t words, std::size_t unit)
{
    std::size_t levels = 0;
    for (std::size_t size = words; size > unit; size /= 2) {
        ++levels;
    }
    return levels;
}

// The forward levels of block b of `words` words whose last level pairs
// words `unit` apart (unit 1 for a row, STRIP_WIDTH for a strip, where each
// entry is a line of columns); the block fits the second-level cache.
void forward_in_cache(const Word* table, Word* a, std::size_t words, std::size_t unit,
                      std::size_t b, Modulus m)
{
    if (words > L1_WORDS && words >= 4 * unit) {
        const std::size_t q = words / 4;
        forward_radix4(table, a, q, b, m);
        for (std::size_t k = 0; k < 4; ++k) {
            forward_in_cache(table, a + k * q, q, unit, 4 * b + k, m);
        }
        return;
    }
    // `count` blocks of `size` words, numbered from count * b. An odd level
    // goes first, on the whole block in one long loop, so that the last two
    // levels are a pair (on blocks of four words: one loop over them all).
    std::size_t count = 1;
    std::size_t size = words;
    if (level_count(words, unit) % 2 == 1) {
        forward_radix2(a, words / 2, forward_root(table, b), m);
        count = 2;
        size = words / 2;
    }
    for (; size > unit; count *= 4, size /= 4) {
        if (size == 4) {
            forward_radix4_fours(table, a, count, count * b, m);
        } else {
            for (std::size_t k = 0; k < count; ++k) {
                forward_radix4(table, a + k * size, size / 4, count * b + k, m);
            }
        }
    }
}

// The inverse of forward_in_cache: the same levels, shortest blocks first.
void inverse_in_cache(const Word* table, Word* a, std::size_t words, std::size_t unit,
                      std::size_t b, Modulus m)
{
    if (words > L1_WORDS && words >= 4 * unit) {
        const std::size_t q = words / 4;
        for (std::size_t k = 0; k < 4; ++k) {
            inverse_in_cache(table, a + k * q, q, unit, 4 * b + k, m);
        }
        inverse_radix4(table, a, q, b, m);
        return;
    }
    // Two levels at a time from the shortest blocks, then the odd level, if
    // any, on the whole block: forward_in_cache's order reversed.
    std::size_t size = unit;
    std::size_t count = words / unit;
    for (std::size_t pair = 0; pair < level_count(words, unit) / 2; ++pair) {
        size *= 4;
        count /= 4;
        if (size == 4) {
            inverse_radix4_fours(table, a, count, count * b, m);
        } else {
            for (std::size_t k = 0; k < count; ++k) {
                inverse_radix4(table, a + k * size, size / 4, count * b + k, m);
            }
        }
    }
    if (size < words) {
        inverse_radix2(a, words / 2, inverse_root(table, m.p, b), m);
    }
}

// [0, 4p) -> [0, p): two conditional subtractions.
void reduce_four_p(Word* a, std::size_t words, Modulus m)
{
    for (std::size_t i = 0; i < words; ++i) {
        a[i] = subtract_if_above(subtract_if_above(a[i], m.twice_p), m.p);
    }
}

// [0, 2p) -> [0, p).
void reduce_two_p(Word* a, std::size_t words, Modulus m)
{
    for (std::size_t i = 0; i < words; ++i) {
        a[i] = subtract_if_above(a[i], m.p);
    }
}

// How a block longer than cut.row_words is cut: R rows of C words.
struct Rows {
    std::size_t rows = 0;
    std::size_t row_words = 0;
};

Rows rows_of(std::size_t words, NttCut cut)
{
    std::size_t rows = words / cut.row_words;
    rows = rows < cut.strip_rows ? rows : cut.strip_rows;
    return {rows, words / rows};
}

// The strip of columns [column, column + STRIP_WIDTH) of `rows` rows of
// `row_words` words, into `strip` line by line, and back.
void gather(const Word* a, Rows shape, std::size_t column, Word* strip)
{
    for (std::size_t r = 0; r < shape.rows; ++r) {
        const Word* line = a + r * shape.row_words + column;
        for (std::size_t k = 0; k < STRIP_WIDTH; ++k) {
            strip[r * STRIP_WIDTH + k] = line[k];
        }
    }
}

void scatter(const Word* strip, Rows shape, std::size_t column, Word* a)
{
    for (std::size_t r = 0; r < shape.rows; ++r) {
        Word* line = a + r * shape.row_words + column;
        for (std::size_t k = 0; k < STRIP_WIDTH; ++k) {
            line[k] = strip[r * STRIP_WIDTH + k];
        }
    }
}

// The first levels of block b cut as `shape`: for the strips first <= s <
// last (strip s: columns s STRIP_WIDTH on), all levels whose pairs lie in
// one column, each strip copied to `strip` (shape.rows * STRIP_WIDTH words)
// and back. In the inverse these are the last levels; `finish` then brings
// the words to [0, p) on their way back.
void forward_strips(const Word* table, Word* a, Rows shape, std::size_t b, PartRange strips,
                    Word* strip, Modulus m)
{
    for (std::size_t s = strips.first; s < strips.last; ++s) {
        gather(a, shape, s * STRIP_WIDTH, strip);
        forward_in_cache(table, strip, shape.rows * STRIP_WIDTH, STRIP_WIDTH, b, m);
        scatter(strip, shape, s * STRIP_WIDTH, a);
    }
}

void inverse_strips(const Word* table, Word* a, Rows shape, std::size_t b, PartRange strips,
                    bool finish, Word* strip, Modulus m)
{
    for (std::size_t s = strips.first; s < strips.last; ++s) {
        gather(a, shape, s * STRIP_WIDTH, strip);
        inverse_in_cache(table, strip, shape.rows * STRIP_WIDTH, STRIP_WIDTH, b, m);
        if (finish) {
            reduce_two_p(strip, shape.rows * STRIP_WIDTH, m);
        }
        scatter(strip, shape, s * STRIP_WIDTH, a);
    }
}

// Every forward level of block b of `words` words, ending in [0, p).
void forward_block(const Word* table, Word* a, std::size_t words, std::size_t b, NttCut cut,
                   Word* strip, Modulus m)
{
    if (words <= cut.row_words) {
        forward_in_cache(table, a, words, 1, b, m);
        reduce_four_p(a, words, m);
        return;
    }
    const Rows shape = rows_of(words, cut);
    forward_strips(table, a, shape, b, {0, shape.row_words / STRIP_WIDTH}, strip, m);
    for (std::size_t r = 0; r < shape.rows; ++r) {
        forward_block(table, a + r * shape.row_words, shape.row_words, b * shape.rows + r, cut,
                      strip, m);
    }
}

// Every inverse level of block b, ending in [0, p) if `finish`, else in
// [0, 2p).
void inverse_block(const Word* table, Word* a, std::size_t words, std::size_t b, bool finish,
                   NttCut cut, Word* strip, Modulus m)
{
    if (words <= cut.row_words) {
        inverse_in_cache(table, a, words, 1, b, m);
        if (finish) {
            reduce_two_p(a, words, m);
        }
        return;
    }
    const Rows shape = rows_of(words, cut);
    for (std::size_t r = 0; r < shape.rows; ++r) {
        inverse_block(table, a + r * shape.row_words, shape.row_words, b * shape.rows + r, false,
                      cut, strip, m);
    }
    inverse_strips(table, a, shape, b, {0, shape.row_words / STRIP_WIDTH}, finish, strip, m);
}

// What the threads of one transform share: the top block cut into rows,
// each thread taking a part of the strips, then (after all strips) a part
// of the rows, or the other way round for the inverse. Each part has a
// strip buffer of its own, cut.strip_rows * STRIP_WIDTH words at `strips`
// + part times that, taken by the caller's thread before any thread starts:
// without it the transform returns false and leaves the values as they
// were.
struct TransformTask {
    const NttPlan* plan = nullptr;
    Word* values = nullptr;
    Rows shape;
    NttCut cut;
    std::size_t parts = 1;
    Word* strips = nullptr;
};

Word* strip_of(const TransformTask& task, std::size_t part)
{
    return task.strips + part * task.cut.strip_rows * STRIP_WIDTH;
}

Modulus modulus_of(const NttPlan& plan)
{
    return {plan.p, 2 * plan.p};
}

void forward_strips_task(std::size_t part, void* context)
{
    const auto& task = *static_cast<const TransformTask*>(context);
    forward_strips(task.plan->table, task.values, task.shape, 0,
                   part_range(task.shape.row_words / STRIP_WIDTH, part, task.parts),
                   strip_of(task, part), modulus_of(*task.plan));
}

void forward_rows_task(std::size_t part, void* context)
{
    const auto& task = *static_cast<const TransformTask*>(context);
    const PartRange rows = part_range(task.shape.rows, part, task.parts);
    for (std::size_t r = rows.first; r < rows.last; ++r) {
        forward_block(task.plan->table, task.values + r * task.shape.row_words,
                      task.shape.row_words, r, task.cut, strip_of(task, part),
                      modulus_of(*task.plan));
    }
}

void inverse_rows_task(std::size_t part, void* context)
{
    const auto& task = *static_cast<const TransformTask*>(context);
    const PartRange rows = part_range(task.shape.rows, part, task.parts);
    for (std::size_t r = rows.first; r < rows.last; ++r) {
        inverse_block(task.plan->table, task.values + r * task.shape.row_words,
                      task.shape.row_words, r, false, task.cut, strip_of(task, part),
                      modulus_of(*task.plan));
    }
}

void inverse_strips_task(std::size_t part, void* context)
{
    const auto& task = *static_cast<const TransformTask*>(context);
    inverse_strips(task.plan->table, task.values, task.shape, 0,
                   part_range(task.shape.row_words / STRIP_WIDTH, part, task.parts), true,
                   strip_of(task, part), modulus_of(*task.plan));
}

std::size_t parts_of(int threads)
{
    return threads > 1 ? static_cast<std::size_t>(threads) : 1;
}

// What the threads filling a table share: entries [first, first + count)
// of the roots, each the one `count` before it times `step`.
struct TableTask {
    const NttPlan* plan = nullptr;
    std::size_t first = 0;
    std::size_t count = 0;
    Root step;
    std::size_t parts = 1;
    // floor(2^64 / p) and the Shoup quotient of 2^64 mod p, for the
    // quotients of the roots.
    Word whole = 0;
    Root rest;
};

// r[b] = r[b - count] * step and its quotient floor(r 2^64 / p) = r
// floor(2^64 / p) + floor(r (2^64 mod p) / p), the last term by Shoup's
// product: its mulhi is the floor or one less, which the remainder in [0, 2p)
// shows.
void table_task(std::size_t part, void* context)
{
    const auto& task = *static_cast<const TableTask*>(context);
    const Word p = task.plan->p;
    Word* table = task.plan->table;
    const PartRange range = part_range(task.count, part, task.parts);
    for (std::size_t i = range.first; i < range.last; ++i) {
        const std::size_t b = task.first + i;
        Word r = ntt_mul_shoup(table[2 * (b - task.count)], task.step.w, task.step.quotient, p);
        r = subtract_if_above(r, p);
        Word low = ntt_mul_high(r, task.rest.quotient);
        const Word remainder = r * task.rest.w - low * p;  // in [0, 2p)
        low += remainder >= p ? 1 : 0;
        table[2 * b] = r;
        table[2 * b + 1] = r * task.whole + low;
    }
}

// Below this many entries a level of the table is made on one thread.
constexpr std::size_t TABLE_THREAD_ENTRIES = std::size_t{1} << 16;

}  // namespace

std::size_t ntt_table_words(int log2_length)
{
    return log2_length > 0 ? std::size_t{1} << log2_length : 0;
}

NttPlan ntt_plan_in(int prime_index, int log2_length, std::uint64_t* table, int threads)
{
    NttPlan plan;
    plan.log2_length = log2_length;
    plan.p = NTT_PRIMES[prime_index];
    plan.table = table;
    const Word p = plan.p;
    // Newton's step x -> x (2 - p x) doubles the bits of p^-1 mod 2^64 that
    // x holds; x = p holds three (p p = 1 mod 8 for odd p), so five steps
    // give 96 >= 64.
    Word inverse = p;
    for (int step = 0; step < 5; ++step) {
        inverse *= 2 - p * inverse;
    }
    plan.p_inverse = inverse;
    const Word whole = ~Word{0} / p;          // floor(2^64 / p), as p does not divide 2^64
    const Word two_64 = Word{0} - whole * p;  // 2^64 mod p
    const Word length = Word{1} << log2_length;
    const Word length_inverse = ntt_pow_mod(length % p, p - 2, p);  // Fermat: N^(p-2) = N^-1
    plan.scale = ntt_mul_mod(length_inverse, two_64, p);
    plan.scale_quotient = ntt_shoup_quotient(plan.scale, p);
    if (log2_length == 0) {
        return plan;
    }
    // w of order N: the prime's root of order 2^32 squared 32 - log2_length
    // times.
    Word w = NTT_ROOTS[prime_index];
    for (int k = log2_length; k < NTT_LOG2_LENGTH_MAXIMUM; ++k) {
        w = ntt_mul_mod(w, w, p);
    }
    table[0] = 1;
    table[1] = ntt_shoup_quotient(1, p);
    // r[b] for 2^k <= b < 2^(k+1) is r[b - 2^k] times w^bitrev(2^k), where
    // bitrev(2^k) = 2^(log2_length - 2 - k).
    const std::size_t half = std::size_t{1} << (log2_length - 1);
    TableTask task;
    task.plan = &plan;
    task.whole = whole;
    task.rest = {two_64, ntt_shoup_quotient(two_64, p)};
    for (std::size_t count = 1; count < half; count *= 2) {
        Word step = w;
        for (std::size_t k = count; k < half / 2; k *= 2) {
            step = ntt_mul_mod(step, step, p);
        }
        task.first = count;
        task.count = count;
        task.step = {step, ntt_shoup_quotient(step, p)};
        task.parts = count >= TABLE_THREAD_ENTRIES ? parts_of(threads) : 1;
        run_parallel(task.parts, threads, table_task, &task);
    }
    return plan;
}

bool ntt_forward(const NttPlan& plan, std::uint64_t* values, int threads)
{
    return ntt_forward_cut(plan, values, threads, PROGRAM_CUT);
}

bool ntt_inverse(const NttPlan& plan, std::uint64_t* values, int threads)
{
    return ntt_inverse_cut(plan, values, threads, PROGRAM_CUT);
}

namespace {

// The task of a transform of more than one row, with its strip buffers
// (false, and nothing taken, when they are refused).
bool transform_task(const NttPlan& plan, std::uint64_t* values, int threads, NttCut cut,
                    TransformTask& task)
{
    task.plan = &plan;
    task.values = values;
    task.shape = rows_of(std::size_t{1} << plan.log2_length, cut);
    task.cut = cut;
    task.parts = parts_of(threads);
    task.strips =
        static_cast<Word*>(std::malloc(task.parts * cut.strip_rows * STRIP_WIDTH * sizeof(Word)));
    return task.strips != nullptr;
}

}  // namespace

bool ntt_forward_cut(const NttPlan& plan, std::uint64_t* values, int threads, NttCut cut)
{
    const std::size_t words = std::size_t{1} << plan.log2_length;
    if (words <= cut.row_words) {
        forward_block(plan.table, values, words, 0, cut, nullptr, modulus_of(plan));
        return true;
    }
    TransformTask task;
    if (!transform_task(plan, values, threads, cut, task)) {
        return false;
    }
    run_parallel(task.parts, threads, forward_strips_task, &task);
    run_parallel(task.parts, threads, forward_rows_task, &task);
    std::free(task.strips);
    return true;
}

bool ntt_inverse_cut(const NttPlan& plan, std::uint64_t* values, int threads, NttCut cut)
{
    const std::size_t words = std::size_t{1} << plan.log2_length;
    if (words <= cut.row_words) {
        inverse_block(plan.table, values, words, 0, true, cut, nullptr, modulus_of(plan));
        return true;
    }
    TransformTask task;
    if (!transform_task(plan, values, threads, cut, task)) {
        return false;
    }
    run_parallel(task.parts, threads, inverse_rows_task, &task);
    run_parallel(task.parts, threads, inverse_strips_task, &task);
    std::free(task.strips);
    return true;
}

namespace {

struct MultiplyTask {
    const NttPlan* plan = nullptr;
    const Word* b = nullptr;
    Word* a = nullptr;
    std::size_t parts = 1;
};

void multiply_task(std::size_t part, void* context)
{
    const auto& task = *static_cast<const MultiplyTask*>(context);
    const NttPlan& plan = *task.plan;
    const Word p = plan.p;
    const PartRange range = part_range(std::size_t{1} << plan.log2_length, part, task.parts);
    for (std::size_t k = range.first; k < range.last; ++k) {
        const Word a = task.a[k];
        // b N^-1 2^64 mod p, in [0, 2p).
        const Word b = ntt_mul_shoup(task.b[k], plan.scale, plan.scale_quotient, p);
        // Montgomery: a b = high 2^64 + low, m p = low mod 2^64, so (a b - m
        // p) / 2^64 = high - mulhi(m, p) = a b 2^-64 mod p, in (-p, p); plus p,
        // in (0, 2p).
        const Word high = ntt_mul_high(a, b);
        const Word m = a * b * plan.p_inverse;
        const Word m_high = ntt_mul_high(m, p);
        task.a[k] = subtract_if_above(high + p - m_high, p);
    }
}

}  // namespace

void ntt_multiply(const NttPlan& plan, const std::uint64_t* b, std::uint64_t* a, int threads)
{
    MultiplyTask task;
    task.plan = &plan;
    task.b = b;
    task.a = a;
    task.parts = parts_of(threads);
    run_parallel(task.parts, threads, multiply_task, &task);
}
