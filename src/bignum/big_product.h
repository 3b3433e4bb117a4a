#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Exact products of long decimal numbers through a floating-point FFT: the
// digits grouped K at a time (base 10^K) as balanced digits, each group in
// [-10^K / 2, 10^K / 2) after borrowing one from the next group, so that
// every entry is at most half the base in size; the cyclic convolution of the two
// group vectors by long_fft, every coefficient rounded to the nearest
// integer, the carries in base 10^K. Before the transforms an a-priori
// bound proves (or fails to prove) that every rounded coefficient is exact;
// after them the residues of operands and product modulo four primes near
// 2^31, computed from the decimal digits, must agree. Its memory is its own,
// taken from the heap for each product, or room that the caller offers.
// With several threads the same operations run in other orders of time,
// never in another order of roundings: the bytes do not depend on the
// thread count.

// The most significant digits an operand may have. The FFT proves K = 3 up
// to about 1.04 * 10^8 digits each (the bound 0.46 at 10^8, see
// plan_big_product); beyond, only K = 2 would be proved, at 40 bytes of
// memory per digit (26 GiB at 10^9), and the exact transforms modulo
// primes take over (ntt_product.h): about 4 GiB of vectors at 10^9 digits
// each, 6.5 GiB with the operands' and the product's texts. A product
// that needs more memory than the process may use is refused before it
// starts, with both figures.
inline constexpr std::size_t BIG_OPERAND_DIGIT_CAPACITY = 1000000000;

inline constexpr int BIG_GROUP_MINIMUM = 1;
inline constexpr int BIG_GROUP_MAXIMUM = 9;

// How a product is computed: by the floating-point FFT, its exactness
// proved by an a-priori bound per run, or by number-theoretic transforms
// (ntt_product.h), exact by construction.
enum class BigMethod { fft, ntt };

// The transform length and the proof of one product.
struct BigPlan {
    BigMethod method = BigMethod::fft;
    int group = 1;             // K: decimal digits per entry
    std::int64_t groups1 = 1;  // entries of each operand: its groups and one more, which takes
    std::int64_t groups2 = 1;  // the borrow of the balanced digits out of the top group
    int log2_length = 1;       // N = 2^log2_length >= groups1 + groups2 - 1, N >= 2
    double bound = 0.0;        // the a-priori bound on |computed - exact| of every coefficient
    bool proved = false;       // bound < 1/2
    int threads = 1;           // threads the product may use (1: strictly serial)
};

// The bound for operands of digits1 and digits2 digits (at least 1 each)
// grouped `group` at a time: Percival's theorem, see big_plan.cpp.
BigPlan plan_big_product(std::size_t digits1, std::size_t digits2, int group);

// The largest group size whose bound is below 1/2 (1 if none is, which
// does not happen below BIG_OPERAND_DIGIT_CAPACITY).
BigPlan plan_largest_proved(std::size_t digits1, std::size_t digits2);

// The bytes of memory big_multiply takes for a product under plan (when
// the caller's room does not hold it): its vectors and tables, in which the
// product's digits end.
std::uint64_t big_product_bytes(const BigPlan& plan);

enum class BigStatus {
    exact,              // proved by the bound, and the residues agree
    checked,            // not proved, but the residues agree
    out_of_memory,      // no memory for the vectors
    coefficient_range,  // a computed coefficient is beyond 2^50 in size: not an integer one can
                        // trust
    too_long,           // the carries give more groups than the operands' product can have, or a
                        // negative number
    residue_mismatch,   // the residues of the product disagree with those of the operands
};

// What each step took, in seconds, and what the run saw.
struct BigReport {
    double seconds_group = 0.0;    // digits to group vectors (both on two threads, if there are)
    double seconds_roots = 0.0;    // table of roots
    double seconds_forward = 0.0;  // both forward transforms (one per thread, if there are two)
    double seconds_pointwise = 0.0;
    double seconds_inverse = 0.0;
    double seconds_carry = 0.0;     // rounding, carries and decimal digits
    double seconds_check = 0.0;     // residues
    double largest_distance = 0.0;  // max over coefficients of |computed - nearest integer|
    int threads = 1;  // threads the product used: plan.threads on long transforms, else 1
};

// A product's decimal digits, written into the memory the transforms used
// (so that no fresh memory of its size is touched), with room for one byte
// more (a line end); release_big_product frees that memory (none when it
// was the caller's room).
struct BigProduct {
    char* digits = nullptr;
    std::size_t length = 0;
    void* block = nullptr;
};
void release_big_product(BigProduct& product);

// The product of two decimal numbers given by their significant digits
// (most significant first, no leading zero; an empty text is zero) under
// `plan`. On exact or checked, product holds the product's digits without
// leading zeros ("0" for zero); otherwise its memory is already released.
// on_step, when given, is called with context as each step begins (a
// BigStep) and with BIG_STEP_DONE at the end, from the caller's thread,
// with done the share of the product's work finished by then, in [0, 1],
// growing from call to call (1 at BIG_STEP_DONE). room (room_size bytes,
// aligned to 64), when given, is memory of the caller's that the vectors
// take instead of memory of their own when they fit: the unused rest of a
// buffer on large pages, so that a short product touches no page besides
// those of its operands (at 10^5 digits, a large page fewer, about a tenth of
// the run's time here).
enum BigStep : int {
    BIG_STEP_GROUP,      // the digits into group vectors
    BIG_STEP_ROOTS,      // the tables of weights and roots
    BIG_STEP_FORWARD,    // both forward transforms
    BIG_STEP_POINTWISE,  // the product of the spectra
    BIG_STEP_INVERSE,    // the inverse transform
    BIG_STEP_CARRY,      // rounding, carries and decimal digits
    BIG_STEP_CHECK,      // the residues
    BIG_STEP_DONE,       // after the last step; not a step
};
// The steps; a table with an entry for each BigStep and BIG_STEP_DONE has
// BIG_STEP_COUNT + 1.
inline constexpr int BIG_STEP_COUNT = BIG_STEP_DONE;
BigStatus big_multiply(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                       BigProduct& product, BigReport& report,
                       void (*on_step)(int step, double done, void* context) = nullptr,
                       void* context = nullptr, void* room = nullptr, std::size_t room_size = 0);

// The primes of the check (residues.h).
inline constexpr std::uint32_t CHECK_PRIMES[] = {2147483647U, 2147483629U, 2147483587U,
                                                 2147483579U};
