#include "bignum/ntt_product.h"

#include <cstring>

#include "bignum/decimal_words.h"
#include "bignum/grouping.h"
#include "bignum/ntt.h"
#include "bignum/parts.h"
#include "bignum/residues.h"
#include "bignum/wide.h"
#include "system/large_memory.h"
#include "system/parallel.h"
#include "system/system_calls.h"

namespace {

constexpr std::uint64_t WORD_BASE = 1000000000000000000U;  // 10^18
constexpr std::uint64_t HALF_BASE = 1000000000U;           // 10^9

// 10^18 shifted left by 4 is at least 2^63: the normalized divisor of
// divide_wide. Every number the carries divide is below 2^160 + 2^101 (see
// NTT_WORDS_MAXIMUM), so its top word shifted by 4 stays below 2^63.
constexpr int WORD_BASE_SHIFT = 4;
constexpr NormalizedDivisor WORD_DIVISOR = normalized_divisor(WORD_BASE << WORD_BASE_SHIFT);
static_assert((WORD_BASE << WORD_BASE_SHIFT) >> 63 == 1, "10^18 normalized by 4 bits");

// Below this transform length a second thread costs more than it saves, as
// for the FFT (big_product.cpp).
constexpr int THREADS_FROM_LOG2 = 17;

// The memory of one product, in 64-bit words from its start:
//
//     0     N     2N    3N    4N        4N + T
//     | r0  | r1  | r2  |  b  | tables  | words1 | words2 |
//
// r0, r1, r2: the convolution modulo each prime; b: the second operand's
// transform; then one prime's tables and the operands' words. The carries
// write the product's words over r0 (from index 0 on, at most N + 2 of
// them, so into r1's first two, read by then), then its decimal digits from
// r2's start on, 18 a word: the layout reaches at least that far.
struct NttLayout {
    std::size_t length = 0;  // N
    std::size_t residues[NTT_PRIME_COUNT] = {};
    std::size_t work = 0;
    std::size_t tables = 0;
    std::size_t words[2] = {};
    std::size_t digits_at = 0;  // in bytes
    std::size_t words_total = 0;
};

NttLayout ntt_layout(const BigPlan& plan)
{
    NttLayout layout;
    const std::size_t n = std::size_t{1} << plan.log2_length;
    layout.length = n;
    for (std::size_t p = 0; p < NTT_PRIME_COUNT; ++p) {
        layout.residues[p] = p * n;
    }
    layout.work = NTT_PRIME_COUNT * n;
    layout.tables = layout.work + n;
    layout.words[0] = layout.tables + ntt_table_words(plan.log2_length);
    layout.words[1] = layout.words[0] + static_cast<std::size_t>(plan.groups1);
    const std::size_t end = layout.words[1] + static_cast<std::size_t>(plan.groups2);
    layout.digits_at = 2 * n * sizeof(std::uint64_t);
    // The product's digits: 18 a word, words1 + words2 words at most, one
    // byte for a line end.
    const std::size_t digits =
        NTT_WORD_DIGITS * static_cast<std::size_t>(plan.groups1 + plan.groups2 + 2) + 1;
    const std::size_t digits_end = 2 * n + (digits + 7) / 8;
    layout.words_total = end > digits_end ? end : digits_end;
    return layout;
}

double seconds_since(double& start)
{
    const double now = system_seconds();
    const double seconds = now - start;
    start = now;
    return seconds;
}

// The words of a decimal text, least significant first: word i is the
// number of the 18 digits that end 18 i digits before the text's end (the
// last word fewer).
void words_of_text(std::string_view digits, std::size_t first, std::size_t last,
                   std::uint64_t* words)
{
    const char* const text = digits.data();
    const std::size_t size = digits.size();
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t end = size - i * NTT_WORD_DIGITS;
        if (end >= NTT_WORD_DIGITS) {
            words[i] = eighteen_digits(text + end - NTT_WORD_DIGITS);
            continue;
        }
        std::uint64_t value = 0;
        for (std::size_t j = 0; j < end; ++j) {
            value = value * 10 + static_cast<std::uint64_t>(text[j] - '0');
        }
        words[i] = value;
    }
}

// a c mod p for a < 2^64 and a constant c < p < 2^63 with its quotient
// c' = floor(c 2^64 / p) (V. Shoup): q = floor(a c' / 2^64) is the quotient
// floor(a c / p) or one less, so a c - q p lies in [0, 2p).
struct ModularConstant {
    std::uint64_t value = 0;
    std::uint64_t quotient = 0;
};

constexpr std::uint64_t multiply_constant(std::uint64_t a, const ModularConstant& c,
                                          std::uint64_t p)
{
    const std::uint64_t q = multiply_high(a, c.quotient);
    const std::uint64_t r = a * c.value - q * p;
    return r >= p ? r - p : r;
}

// p normalized: shifted left until its top bit is set.
int normalizing_shift(std::uint64_t p)
{
    int shift = 0;
    while ((p << shift) >> 63 == 0) {
        ++shift;
    }
    return shift;
}

ModularConstant modular_constant(std::uint64_t c, std::uint64_t p)
{
    // floor(c 2^64 / p) = floor(c 2^(64 + s) / (p 2^s)), the dividend's high
    // word c 2^s below the divisor p 2^s.
    const int s = normalizing_shift(p);
    const NormalizedDivisor d = normalized_divisor(p << s);
    std::uint64_t remainder = 0;
    return {c, divide_wide(c << s, 0, d, remainder)};
}

// a^e mod p, by squaring: for the constants of the Chinese remainder theorem.
std::uint64_t power_mod(std::uint64_t a, std::uint64_t e, std::uint64_t p)
{
    const int s = normalizing_shift(p);
    const NormalizedDivisor d = normalized_divisor(p << s);
    const auto multiply = [&](std::uint64_t x, std::uint64_t y) {
        // x y mod p = ((x y 2^s) mod (p 2^s)) / 2^s.
        const Wide w = multiply_wide(x, y);
        std::uint64_t r = 0;
        divide_wide((w.high << s) | (s == 0 ? 0 : w.low >> (64 - s)), w.low << s, d, r);
        return r >> s;
    };
    std::uint64_t result = 1;
    for (; e != 0; e >>= 1) {
        if ((e & 1U) != 0) {
            result = multiply(result, a);
        }
        a = multiply(a, a);
    }
    return result;
}

// x mod p for x < 4p.
constexpr std::uint64_t reduce(std::uint64_t x, std::uint64_t p)
{
    while (x >= p) {
        x -= p;
    }
    return x;
}

// The constants of Garner's form of the Chinese remainder theorem for the
// three primes: x = r0 + p0 t1 + p0 p1 t2 with
//   t1 = (r1 - r0) p0^-1 mod p1,
//   t2 = (r2 - r0 - p0 t1) (p0 p1)^-1 mod p2,
// the one x in [0, p0 p1 p2) with those residues.
struct Garner {
    std::uint64_t p[NTT_PRIME_COUNT] = {};
    ModularConstant inverse_p0_mod_p1;
    ModularConstant p0_mod_p2;
    ModularConstant inverse_p0p1_mod_p2;
    // p0 and p0 p1 in base 10^9, least significant limb first: p0 < 2^62 <
    // 10^27, p0 p1 < 2^124 < 10^45.
    std::uint64_t p0_limbs[3] = {};
    std::uint64_t p0p1_limbs[5] = {};
};

// v < 2^62 in base 10^9: three limbs, the top one at most 4.
void limbs_of(std::uint64_t v, std::uint64_t* limbs)
{
    limbs[2] = v / WORD_BASE;
    v -= limbs[2] * WORD_BASE;
    limbs[1] = v / HALF_BASE;
    limbs[0] = v - limbs[1] * HALF_BASE;
}

Garner garner_constants()
{
    Garner g;
    for (std::size_t i = 0; i < NTT_PRIME_COUNT; ++i) {
        g.p[i] = NTT_PRIMES[i];
    }
    const std::uint64_t p0_mod_p1 = reduce(g.p[0], g.p[1]);
    const std::uint64_t p0_mod_p2 = reduce(g.p[0], g.p[2]);
    const std::uint64_t p1_mod_p2 = reduce(g.p[1], g.p[2]);
    // Inverses by Fermat: a^(p-2) = a^-1 mod a prime p.
    g.inverse_p0_mod_p1 = modular_constant(power_mod(p0_mod_p1, g.p[1] - 2, g.p[1]), g.p[1]);
    g.p0_mod_p2 = modular_constant(p0_mod_p2, g.p[2]);
    const std::uint64_t p0p1_mod_p2 =
        multiply_constant(p1_mod_p2, modular_constant(p0_mod_p2, g.p[2]), g.p[2]);
    g.inverse_p0p1_mod_p2 = modular_constant(power_mod(p0p1_mod_p2, g.p[2] - 2, g.p[2]), g.p[2]);
    limbs_of(g.p[0], g.p0_limbs);
    // p0 p1 = p0 (limbs of p1), carried in base 10^9.
    std::uint64_t p1_limbs[3];
    limbs_of(g.p[1], p1_limbs);
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        std::uint64_t sum = carry;
        for (std::size_t i = 0; i < 3; ++i) {
            if (k >= i && k - i < 3) {
                sum += g.p0_limbs[i] * p1_limbs[k - i];
            }
        }
        carry = sum / HALF_BASE;
        g.p0p1_limbs[k] = sum - carry * HALF_BASE;
    }
    return g;
}

// A number of three words, least significant first.
struct Triple {
    std::uint64_t w[3] = {};
};

// A coefficient as three words of base 10^18: x = high 10^36 + middle 10^18
// + low.
struct Split {
    std::uint64_t low = 0;
    std::uint64_t middle = 0;
    std::uint64_t high = 0;
};

// The coefficient with residues r0, r1, r2, below 2^160 (see
// NTT_WORDS_MAXIMUM), in words of base 10^18. Garner's x = r0 + p0 t1 +
// p0 p1 t2 is summed in base 10^9: every product of two limbs is below
// 10^18, a limb position gathers at most 7 of them (1 of r0, 3 of p0 t1, 3
// of p0 p1 t2) and a carry below 7 10^9, so below 2^63; and dividing by the
// constant 10^9 costs a multiplication, where dividing a 160-bit number by
// 10^18 costs several. (Were the residues not those of a coefficient, as
// after a fault, x could reach p0 p1 p2 < 2^186 and its high word wrap: the
// words would be wrong, never out of range, and the residue check refuses
// them.)
Split split_coefficient(const Garner& g, std::uint64_t r0, std::uint64_t r1, std::uint64_t r2)
{
    // t1 = (r1 - r0) p0^-1 mod p1
    const std::uint64_t d1 = r1 + g.p[1] - reduce(r0, g.p[1]);
    const std::uint64_t t1 = multiply_constant(d1, g.inverse_p0_mod_p1, g.p[1]);
    // t2 = (r2 - (r0 + p0 t1)) (p0 p1)^-1 mod p2
    const std::uint64_t s2 =
        reduce(reduce(r0, g.p[2]) + multiply_constant(t1, g.p0_mod_p2, g.p[2]), g.p[2]);
    const std::uint64_t t2 = multiply_constant(r2 + g.p[2] - s2, g.inverse_p0p1_mod_p2, g.p[2]);
    std::uint64_t a[3];
    std::uint64_t b[3];
    std::uint64_t c[3];
    limbs_of(r0, a);
    limbs_of(t1, b);
    limbs_of(t2, c);
    // x[k] = a[k] + sum_{i+j=k} p0[i] b[j] + sum_{i+j=k} p0p1[i] c[j]
    std::uint64_t x[7] = {a[0], a[1], a[2], 0, 0, 0, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            x[i + j] += g.p0_limbs[i] * b[j];
        }
    }
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            x[i + j] += g.p0p1_limbs[i] * c[j];
        }
    }
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : x) {
        limb += carry;
        carry = limb / HALF_BASE;
        limb -= carry * HALF_BASE;
    }
    Split split;
    split.low = x[0] + x[1] * HALF_BASE;
    split.middle = x[2] + x[3] * HALF_BASE;
    split.high = x[4] + x[5] * HALF_BASE + x[6] * WORD_BASE;
    return split;
}

// x = q 10^18 + r for x below 2^187: r returned, q in quotient.
std::uint64_t divide_by_word_base(const Triple& x, Wide& quotient)
{
    const int s = WORD_BASE_SHIFT;
    const std::uint64_t top = (x.w[2] << s) | (x.w[1] >> (64 - s));
    const std::uint64_t middle = (x.w[1] << s) | (x.w[0] >> (64 - s));
    const std::uint64_t bottom = x.w[0] << s;
    std::uint64_t r = 0;
    quotient.high = divide_wide(top, middle, WORD_DIVISOR, r);
    quotient.low = divide_wide(r, bottom, WORD_DIVISOR, r);
    return r >> s;
}

// (word + carry) in base 10^18: the new word, the carry left.
std::uint64_t add_carry(std::uint64_t word, Wide& carry)
{
    Triple x;
    const Wide sum = add_wide(carry, Wide{0, word});
    x.w[0] = sum.low;
    x.w[1] = sum.high;
    return divide_by_word_base(x, carry);
}

// What a part of the carries leaves for the words above it: the middle word
// of its last coefficient, the high words of its last two, and its carry.
struct Pending {
    std::uint64_t middle = 0;     // of coefficient k - 1, into word k
    std::uint64_t high = 0;       // of coefficient k - 1, into word k + 1
    std::uint64_t high_last = 0;  // of coefficient k - 2, into word k
    std::uint64_t carry = 0;      // into word k, at most 2
};

// The pending words as one number from word k on.
Wide pending_value(const Pending& p)
{
    return add_wide(multiply_wide(p.high, WORD_BASE), Wide{0, p.middle + p.high_last + p.carry});
}

struct Work {
    std::string_view digits[2];
    const BigPlan* plan = nullptr;
    NttLayout layout;
    std::uint64_t* memory = nullptr;
    std::size_t parts = 1;
    int threads = 1;
    NttPlan ntt;
    std::uint64_t* target = nullptr;     // the residues of the prime at work
    std::size_t coefficients = 0;        // words1 + words2 - 1
    std::size_t product_words = 0;       // the product's, without leading zero words
    bool no_memory[2] = {false, false};  // a forward transform's buffer was refused
    Garner garner;
    Pending pending[2] = {};  // parts are at most as many as threads, at most 2 here
};

constexpr std::size_t MOST_PARTS = 2;

void words_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    // Operand i / parts, part i % parts: each thread reads text and writes
    // words of its own.
    const std::size_t operand = i / work.parts;
    const std::size_t count =
        static_cast<std::size_t>(operand == 0 ? work.plan->groups1 : work.plan->groups2);
    const PartRange range = part_range(count, i % work.parts, work.parts);
    words_of_text(work.digits[operand], range.first, range.last,
                  work.memory + work.layout.words[operand]);
}

// The operand's words into its transform's vector, zero after them, and the
// forward transform: the vector is first touched by the thread that
// transforms it.
void forward_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    std::uint64_t* const values = i == 0 ? work.target : work.memory + work.layout.work;
    const std::size_t count =
        static_cast<std::size_t>(i == 0 ? work.plan->groups1 : work.plan->groups2);
    std::memcpy(values, work.memory + work.layout.words[i], count * sizeof(std::uint64_t));
    std::memset(values + count, 0, (work.layout.length - count) * sizeof(std::uint64_t));
    if (!ntt_forward(work.ntt, values, 1)) {
        work.no_memory[i] = true;
    }
}

// Garner's reconstruction and the carries of one part of the coefficients,
// the words over r0. Each coefficient is split into three words of base
// 10^18 on its own, and word k is the sum of coefficient k's low word,
// coefficient k - 1's middle one, coefficient k - 2's high one and a carry
// of at most 2 (the sum is below 3 10^18 + 2 < 2^64): the only dependence
// from one coefficient to the next is that small carry, so the divisions
// of neighbouring coefficients overlap in time.
void carry_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    const PartRange range = part_range(work.coefficients, i, work.parts);
    std::uint64_t* const r0 = work.memory + work.layout.residues[0];
    const std::uint64_t* const r1 = work.memory + work.layout.residues[1];
    const std::uint64_t* const r2 = work.memory + work.layout.residues[2];
    Pending p;
    for (std::size_t k = range.first; k < range.last; ++k) {
        const Split x = split_coefficient(work.garner, r0[k], r1[k], r2[k]);
        std::uint64_t sum = x.low + p.middle + p.high_last + p.carry;
        p.carry = 0;
        while (sum >= WORD_BASE) {
            sum -= WORD_BASE;
            ++p.carry;
        }
        r0[k] = sum;
        p.middle = x.middle;
        p.high_last = p.high;
        p.high = x.high;
    }
    work.pending[i] = p;
}

// Each word below 10^18 as two values below 10^9 in its own 8 bytes, the
// lower first: the groups of nine digits that ungroup_digits writes.
void halves_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    const PartRange range = part_range(work.product_words, i, work.parts);
    auto* const bytes = reinterpret_cast<unsigned char*>(work.memory);
    for (std::size_t k = range.first; k < range.last; ++k) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + 8 * k, 8);
        const std::uint32_t halves[2] = {static_cast<std::uint32_t>(word % HALF_BASE),
                                         static_cast<std::uint32_t>(word / HALF_BASE)};
        std::memcpy(bytes + 8 * k, halves, 8);
    }
}

// The work of each step, in parts of the whole product's: at 10^8 digits on
// one thread here the words took 1 %, each prime 28 % (its roots 1, the
// two forward transforms, which first touch their vectors, 19, the
// pointwise product 1, the inverse 7), the Chinese remainders, carries and
// digits 12 % and the check 4 %. Indexed by BigStep.
constexpr double STEP_WORK[BIG_STEP_DONE] = {1, 1, 19, 1, 7, 12, 4};
constexpr double PRIME_STEPS_WORK = STEP_WORK[BIG_STEP_ROOTS] + STEP_WORK[BIG_STEP_FORWARD] +
                                    STEP_WORK[BIG_STEP_POINTWISE] + STEP_WORK[BIG_STEP_INVERSE];
constexpr double ALL_WORK = STEP_WORK[BIG_STEP_GROUP] + NTT_PRIME_COUNT * PRIME_STEPS_WORK +
                            STEP_WORK[BIG_STEP_CARRY] + STEP_WORK[BIG_STEP_CHECK];

BigStatus multiply_in(Work& work, std::int64_t planted, double start, BigProduct& product,
                      BigReport& report, void (*on_step)(int, double, void*), void* context)
{
    const BigPlan& plan = *work.plan;
    // The work done so far, in STEP_WORK's parts.
    double done = 0.0;
    const auto step = [&](BigStep index) {
        if (on_step != nullptr) {
            on_step(index, index == BIG_STEP_DONE ? 1.0 : done / ALL_WORK, context);
        }
        if (index != BIG_STEP_DONE) {
            done += STEP_WORK[index];
        }
    };
    const int threads = work.threads;

    step(BIG_STEP_GROUP);
    run_parallel(2 * work.parts, threads, words_task, &work);
    report.seconds_group = seconds_since(start);

    for (std::size_t p = 0; p < NTT_PRIME_COUNT; ++p) {
        step(BIG_STEP_ROOTS);
        work.ntt = ntt_plan_in(static_cast<int>(p), plan.log2_length,
                               work.memory + work.layout.tables, threads);
        work.target = work.memory + work.layout.residues[p];
        report.seconds_roots += seconds_since(start);

        step(BIG_STEP_FORWARD);
        run_parallel(2, threads, forward_task, &work);
        if (work.no_memory[0] || work.no_memory[1]) {
            return BigStatus::out_of_memory;
        }
        report.seconds_forward += seconds_since(start);

        step(BIG_STEP_POINTWISE);
        ntt_multiply(work.ntt, work.memory + work.layout.work, work.target, threads);
        report.seconds_pointwise += seconds_since(start);

        step(BIG_STEP_INVERSE);
        if (!ntt_inverse(work.ntt, work.target, threads)) {
            return BigStatus::out_of_memory;
        }
        report.seconds_inverse += seconds_since(start);
    }

    step(BIG_STEP_CARRY);
    std::uint64_t* const words = work.memory + work.layout.residues[0];
    if (planted >= 0 && static_cast<std::size_t>(planted) < work.coefficients) {
        const auto k = static_cast<std::size_t>(planted);
        words[k] = words[k] + 1 == work.garner.p[0] ? 0 : words[k] + 1;
    }
    run_parallel(work.parts, threads, carry_task, &work);
    // What each part leaves into the next part's words, as far as it runs
    // (a word or two), joined with what that part leaves.
    Wide carry = pending_value(work.pending[0]);
    for (std::size_t part = 1; part < work.parts; ++part) {
        const PartRange range = part_range(work.coefficients, part, work.parts);
        for (std::size_t k = range.first; k < range.last && (carry.high | carry.low) != 0; ++k) {
            words[k] = add_carry(words[k], carry);
        }
        carry = add_wide(carry, pending_value(work.pending[part]));
    }
    // The carry out of the top coefficient: words of its own, past the
    // coefficients (into r1's first words, read by now).
    std::size_t count = work.coefficients;
    const std::size_t capacity = static_cast<std::size_t>(plan.groups1 + plan.groups2);
    while ((carry.high | carry.low) != 0) {
        if (count >= capacity) {
            return BigStatus::too_long;
        }
        words[count++] = add_carry(0, carry);
    }
    while (count > 1 && words[count - 1] == 0) {
        --count;
    }
    work.product_words = count;
    run_parallel(work.parts, threads, halves_task, &work);
    // Nine-digit groups: twice as many, without a zero top one.
    auto* const values = reinterpret_cast<std::uint32_t*>(words);
    std::size_t groups = 2 * count;
    std::uint32_t top[2];
    std::memcpy(top, words + count - 1, 8);
    if (top[1] == 0 && groups > 1) {
        --groups;
    }
    char* const digits = reinterpret_cast<char*>(work.memory) + work.layout.digits_at;
    product.length = ungroup_digits(values, groups, 9, threads, digits);
    product.digits = digits;
    report.seconds_carry = seconds_since(start);

    step(BIG_STEP_CHECK);
    const bool agree = product_residues_agree(work.digits[0], work.digits[1],
                                              std::string_view(digits, product.length), threads);
    report.seconds_check = seconds_since(start);
    step(BIG_STEP_DONE);
    return agree ? BigStatus::exact : BigStatus::residue_mismatch;
}

}  // namespace

BigPlan plan_ntt_product(std::size_t digits1, std::size_t digits2)
{
    digits1 = digits1 == 0 ? 1 : digits1;
    digits2 = digits2 == 0 ? 1 : digits2;
    BigPlan plan;
    plan.method = BigMethod::ntt;
    plan.group = NTT_WORD_DIGITS;
    constexpr auto k = static_cast<std::size_t>(NTT_WORD_DIGITS);
    plan.groups1 = static_cast<std::int64_t>((digits1 + k - 1) / k);
    plan.groups2 = static_cast<std::int64_t>((digits2 + k - 1) / k);
    plan.log2_length = 1;
    while ((std::int64_t{1} << plan.log2_length) < plan.groups1 + plan.groups2 - 1) {
        ++plan.log2_length;
    }
    plan.bound = 0.0;
    plan.proved = static_cast<std::uint64_t>(plan.groups1) <= NTT_WORDS_MAXIMUM &&
                  static_cast<std::uint64_t>(plan.groups2) <= NTT_WORDS_MAXIMUM &&
                  plan.log2_length <= NTT_LOG2_LENGTH_MAXIMUM;
    return plan;
}

std::uint64_t ntt_product_bytes(const BigPlan& plan)
{
    return static_cast<std::uint64_t>(ntt_layout(plan).words_total) * sizeof(std::uint64_t);
}

BigStatus ntt_multiply_product(std::string_view digits1, std::string_view digits2,
                               const BigPlan& plan, std::int64_t planted, BigProduct& product,
                               BigReport& report, void (*on_step)(int, double, void*),
                               void* context)
{
    const double start = system_seconds();
    product = BigProduct{};
    if (!plan.proved) {
        return BigStatus::out_of_memory;
    }
    Work work;
    work.digits[0] = digits1;
    work.digits[1] = digits2;
    work.plan = &plan;
    work.layout = ntt_layout(plan);
    work.threads = plan.log2_length >= THREADS_FROM_LOG2 && plan.threads > 1 ? plan.threads : 1;
    work.parts = static_cast<std::size_t>(work.threads) < MOST_PARTS
                     ? static_cast<std::size_t>(work.threads)
                     : MOST_PARTS;
    work.coefficients = static_cast<std::size_t>(plan.groups1 + plan.groups2 - 1);
    work.garner = garner_constants();
    report.threads = work.threads;
    work.memory = static_cast<std::uint64_t*>(
        allocate_large(work.layout.words_total * sizeof(std::uint64_t), product.block));
    if (work.memory == nullptr) {
        return BigStatus::out_of_memory;
    }
    const BigStatus status = multiply_in(work, planted, start, product, report, on_step, context);
    if (status != BigStatus::exact) {
        release_big_product(product);
    }
    return status;
}
