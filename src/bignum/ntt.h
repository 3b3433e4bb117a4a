#pragma once

#include <cstddef>
#include <cstdint>

// A number-theoretic transform of N = 2^log2_length words modulo one of
// three primes p < 2^62: the cyclic convolution of two vectors of residues,
// exact, by forward(a), forward(b), multiply(b, a), inverse(a), which
// leaves a[k] = sum over i + j = k mod N of a_i b_j, mod p.
//
// The transform factors x^N - 1 step by step: a block of 2m entries that
// holds A(x) mod (x^(2m) - c^2) becomes the two halves A mod (x^m - c) and
// A mod (x^m + c) by the butterfly (u, v) -> (u + c v, u - c v). Block b of
// a level (the blocks of every level numbered from 0 at the vector's start)
// takes c = r[b] = w^bitrev(b), w a root of unity of order N and bitrev
// reversing log2_length - 1 bits, so one table of N/2 roots serves every
// level, read in order, one root per block; entry k of the spectrum is
// A(w^bitrev(k)), bitrev now of log2_length bits (the bit-reversed order),
// which the pointwise product does not mind. The inverse undoes each
// butterfly, (x, y) -> (x + y, (x - y) c^-1) = (2u, 2v), from the shortest
// blocks to the longest; its root c^-1 = w^-bitrev(b) is 1 for b = 0 and
// otherwise -r[b'], b' = 3 * 2^k - 1 - b for 2^k <= b < 2^(k+1), from the
// same table, so the inverse leaves N times the convolution, which the
// product's factor N^-1 takes back out.
//
// Exactness: every value is an unsigned 64-bit word, and p < 2^62 keeps
// each intermediate below 4p < 2^64, so nothing wraps:
// - Shoup's product a w mod p by a table root w < p with its quotient
//   floor(w 2^64 / p) takes any a < 2^64 and returns a value in [0, 2p).
// - forward butterfly (Harvey's lazy one), inputs x, y in [0, 4p): x is
//   brought to [0, 2p) by subtracting 2p once if needed, t = y c to [0, 2p)
//   by Shoup, and x + t and x - t + 2p both lie in [0, 4p). The input, in
//   [0, p), enters the first level within that range; after the last, two
//   conditional subtractions (2p, then p) bring the spectrum to [0, p).
//   Where c = 1 (block 0), y is brought to [0, 2p) as x is, and t = y.
// - inverse butterfly, inputs in [0, 2p): x + y < 4p is brought back to
//   [0, 2p) by subtracting 2p once if needed, and (x - y + 2p) c^-1 < 4p
//   enters Shoup's product and leaves it in [0, 2p); at the end one
//   conditional subtraction of p gives [0, p). Where c^-1 = 1, x - y + 2p
//   is brought to [0, 2p) by subtracting 2p once if needed.
// - the pointwise product, a, b in [0, p): b s with s = N^-1 2^64 mod p by
//   Shoup, in [0, 2p); then Montgomery's reduction of the 128-bit a (b s) <
//   2p^2 < p 2^64, whose high word is below p, gives a b N^-1 in (-p, p),
//   and adding p where negative gives [0, p).
// The result is the same bytes for any thread count: the threads run
// disjoint butterflies, and each butterfly is a fixed integer function.

inline constexpr int NTT_PRIME_COUNT = 3;

// The largest transform: 2^NTT_LOG2_LENGTH_MAXIMUM divides p - 1 for each
// prime, so each has roots of unity of that order.
inline constexpr int NTT_LOG2_LENGTH_MAXIMUM = 32;

// The three primes p = c 2^32 + 1 with 10^18 < p < 2^62, the largest such
// below 2^62 (c = 1073741806, 1073741748, 1073741728), so that a word of 18
// decimal digits is already reduced. Their product, above 2^185, exceeds
// N (10^18 - 1)^2 for every N up to 2^64, so the three residues of a
// coefficient of the convolution of two such word vectors determine it.
// ntt.cpp holds the search that found them; NttPrimes.* in
// tests/ntt_test.cpp re-checks them.
extern const std::uint64_t NTT_PRIMES[NTT_PRIME_COUNT];

// A root of unity of order exactly 2^NTT_LOG2_LENGTH_MAXIMUM modulo each
// prime: g^c for the smallest primitive root g (3, 19 and 3).
extern const std::uint64_t NTT_ROOTS[NTT_PRIME_COUNT];

// The plan of a transform of N = 2^log2_length words modulo one prime. Its
// table, in memory it borrows, holds for each b < N/2 the root r[b] =
// w^bitrev(b) at entry 2b and its Shoup quotient floor(r[b] 2^64 / p) at
// entry 2b + 1: N words in all (none for N = 1).
struct NttPlan {
    int log2_length = 0;
    std::uint64_t p = 0;
    std::uint64_t* table = nullptr;    // ntt_table_words(log2_length) words
    std::uint64_t p_inverse = 0;       // p^-1 mod 2^64, for Montgomery's reduction
    std::uint64_t scale = 0;           // N^-1 2^64 mod p
    std::uint64_t scale_quotient = 0;  // floor(scale 2^64 / p)
};

// The words of the table of one prime: N = 2^log2_length (0 for N = 1).
std::size_t ntt_table_words(int log2_length);

// The plan of 2^log2_length words (0 to NTT_LOG2_LENGTH_MAXIMUM, as far as
// the address space allows) modulo NTT_PRIMES[prime_index], with its table
// at `table` (ntt_table_words words), filled here on up to `threads`
// threads.
NttPlan ntt_plan_in(int prime_index, int log2_length, std::uint64_t* table, int threads);

// values[0, N) in [0, p), natural order -> the spectrum in the transform's
// own (bit-reversed) order, in [0, p). Above 2^15 words the forward and the
// inverse take a buffer of 512 KiB per thread from the heap (the strips of
// ntt.cpp), and return false, having changed nothing, if it is refused
// (true otherwise).
bool ntt_forward(const NttPlan& plan, std::uint64_t* values, int threads);

// a[k] = a[k] b[k] N^-1 mod p for spectra in that order, in [0, p).
void ntt_multiply(const NttPlan& plan, const std::uint64_t* b, std::uint64_t* a, int threads);

// The inverse: a spectrum in the transform's order -> N times the values in
// natural order (the product's N^-1 takes the factor out), in [0, p).
bool ntt_inverse(const NttPlan& plan, std::uint64_t* values, int threads);
