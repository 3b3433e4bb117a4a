#include "transform/exact_arithmetic.h"
// (first: the floating-point rules cover this whole file)

#include "bignum/big_product.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "system/large_memory.h"
#include "system/parallel.h"
#include "system/system_calls.h"
#include "bignum/long_fft.h"

namespace {

// The unit roundoff of double: every rounding to nearest is within u of
// the exact result, relatively.
constexpr double UNIT_ROUNDOFF = 0x1p-53;

// sqrt(5) = 2.2360679774997896964..., rounded up.
constexpr double SQRT5_UP = 2.2360679775;

// The bound is evaluated with a few dozen roundings of relative size u each;
// this factor covers them with room to spare, so the evaluated bound is an
// upper bound of the exact one.
constexpr double EVALUATION_CUSHION = 1.0 + 0x1p-40;

// Coefficients are converted to integers only below 2^50 in size, where a
// double's nearest integer and its distance to it are computed exactly.
constexpr double LARGEST_COEFFICIENT = 0x1p50;

constexpr std::uint64_t power_of_ten_constant(int exponent)
{
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

// The seconds from start to now; start becomes now.
double seconds_since(double& start)
{
    const double now = system_seconds();
    const double seconds = now - start;
    start = now;
    return seconds;
}

// The smallest integer at least sqrt(value).
std::uint64_t square_root_up(std::uint64_t value)
{
    std::uint64_t low = 0;
    std::uint64_t high = std::uint64_t{1} << 32;
    // Invariant: low^2 < value <= high^2 (or value == 0).
    if (value == 0) {
        return 0;
    }
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (middle * middle >= value) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return high;
}

// The group vector of a decimal text in balanced digits, least significant
// group first, in doubles, zero up to length (2N: the real parts and then the
// imaginary parts of a right-angle convolution's input): each group of K digits plus
// the borrow from the group below, less 10^K when that reaches half of
// 10^K (the borrow to the group above is then 1). Entries lie in
// [-10^K/2, 10^K/2).
template <int K>
void group_balanced(std::string_view digits, std::size_t length, double* re)
{
    constexpr auto base = static_cast<std::int32_t>(power_of_ten_constant(K));
    constexpr std::int32_t half = base / 2;
    const char* const text = digits.data();
    std::size_t end = digits.size();
    std::size_t g = 0;
    std::int32_t borrow = 0;
    for (; end >= K; end -= K) {
        std::int32_t value = 0;
        for (std::size_t i = end - K; i < end; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        value += borrow;
        borrow = value >= half ? 1 : 0;
        re[g++] = static_cast<double>(value - borrow * base);
    }
    if (end > 0) {
        std::int32_t value = 0;
        for (std::size_t i = 0; i < end; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        value += borrow;
        borrow = value >= half ? 1 : 0;
        re[g++] = static_cast<double>(value - borrow * base);
    }
    re[g++] = static_cast<double>(borrow);
    for (; g < length; ++g) {
        re[g] = 0.0;
    }
}

void group_digits(std::string_view digits, int group, std::size_t length, double* re)
{
    switch (group) {
    case 1:
        group_balanced<1>(digits, length, re);
        break;
    case 2:
        group_balanced<2>(digits, length, re);
        break;
    case 3:
        group_balanced<3>(digits, length, re);
        break;
    case 4:
        group_balanced<4>(digits, length, re);
        break;
    case 5:
        group_balanced<5>(digits, length, re);
        break;
    case 6:
        group_balanced<6>(digits, length, re);
        break;
    case 7:
        group_balanced<7>(digits, length, re);
        break;
    case 8:
        group_balanced<8>(digits, length, re);
        break;
    default:
        group_balanced<9>(digits, length, re);
        break;
    }
}

// (xr + i xi)(yr + i yi) / N for first <= k < last, the division exact (a
// power of two).
void multiply_spectra(const double* __restrict yr, const double* __restrict yi, std::size_t length,
                      std::size_t first, std::size_t last, double* __restrict xr,
                      double* __restrict xi)
{
    const double scale = 1.0 / static_cast<double>(length);
    for (std::size_t k = first; k < last; ++k) {
        const double r = xr[k] * yr[k] - xi[k] * yi[k];
        const double i = xr[k] * yi[k] + xi[k] * yr[k];
        xr[k] = r * scale;
        xi[k] = i * scale;
    }
}

// The whole part of a double below 2^51 in size, rounded to nearest: adding
// 1.5 * 2^52 leaves no bit below the units, and subtracting it again is
// exact.
constexpr double ROUNDING_SHIFT = 0x1.8p52;

// The most parts the carries are split into (one per thread).
constexpr std::size_t CARRY_PARTS_MAXIMUM = 64;

// Rounding every coefficient to the nearest integer and carrying in base
// 10^K into values, least significant group first, in parts that run on
// threads of their own: each part carries from 0, and then, in order, the
// carry out of all parts below is added at the start of the next one (it
// dies out after a group or two, or runs on through the part) and joins its
// carry out. Integer arithmetic throughout, so the groups are those of one
// pass from the bottom, with any number of parts. The convolution of
// balanced digits has coefficients of either sign; a carry is the floor of
// the sum divided by the base, so that every group ends in [0, 10^K).
template <int K>
struct CarryWork {
    const double* coefficients = nullptr;
    std::size_t length = 0;
    std::int64_t planted = -1;
    std::uint32_t* values = nullptr;
    std::size_t parts = 1;
    std::int64_t carry[CARRY_PARTS_MAXIMUM] = {};
    double distance[CARRY_PARTS_MAXIMUM] = {};
    bool in_range[CARRY_PARTS_MAXIMUM] = {};
    // For writing: the digits' start, the top group's length, the groups.
    char* out = nullptr;
    std::size_t top_length = 0;
    std::size_t count = 0;
};

// floor(sum / 10^K), and the rest in [0, 10^K), for |sum| < 2^52. The sum
// is first lifted into the unsigned range by a multiple of the base, so that
// one unsigned division by a constant (a multiplication) does it without a
// branch on the sign: with balanced digits the sign is random, and a
// mispredicted branch per coefficient cost most of the carry pass's time.
template <int K>
std::int64_t floor_split(std::int64_t sum, std::uint32_t& rest)
{
    constexpr std::uint64_t base = power_of_ten_constant(K);
    constexpr std::uint64_t lift = ((std::uint64_t{1} << 52) + base - 1) / base;
    // lift * base is at least 2^52 and below 2^53: lifted is in [0, 2^54).
    const std::uint64_t lifted = static_cast<std::uint64_t>(sum) + lift * base;
    const std::uint64_t quotient = lifted / base;
    rest = static_cast<std::uint32_t>(lifted - quotient * base);
    return static_cast<std::int64_t>(quotient) - static_cast<std::int64_t>(lift);
}

// Adds carry into values[first, last) from the bottom, as far as it goes
// (it dies out after a group or two, or runs on through the range); returns
// the carry out of the range.
template <int K>
std::int64_t ripple(std::uint32_t* values, std::size_t first, std::size_t last, std::int64_t carry)
{
    for (std::size_t k = first; k < last && carry != 0; ++k) {
        carry = floor_split<K>(static_cast<std::int64_t>(values[k]) + carry, values[k]);
    }
    return carry;
}

// Rounds coefficient k to the nearest integer and carries it, with the
// carry from below, into values[k]; false, with nothing stored, if it is out
// of range (then no conversion to an integer is defined).
template <int K>
bool carry_step(const double* coefficients, std::size_t k, std::int64_t planted,
                std::uint32_t* values, std::int64_t& carry, double& largest)
{
    const double v = coefficients[k];
    if (!(v > -LARGEST_COEFFICIENT && v < LARGEST_COEFFICIENT)) {
        return false;
    }
    const double nearest = (v + ROUNDING_SHIFT) - ROUNDING_SHIFT;
    // Exact: v and its nearest integer are within 1/2 of each other.
    const double distance = std::fabs(v - nearest);
    largest = distance > largest ? distance : largest;
    auto whole = static_cast<std::int64_t>(nearest);
    if (static_cast<std::int64_t>(k) == planted) {
        ++whole;
    }
    // |whole| < 2^50 and |carry| < 2^50 / 10: the sum fits easily.
    carry = floor_split<K>(whole + carry, values[k]);
    return true;
}

// The chains of carries one thread runs side by side over its part, each
// over a quarter from a carry of 0, joined afterwards as the parts are:
// each step of a chain waits for the one before (the carry comes out of a
// division by the base), so one chain left the processor idle most of the
// time.
constexpr std::size_t CARRY_CHAINS = 4;

template <int K>
void carry_part(std::size_t i, void* context)
{
    auto& work = *static_cast<CarryWork<K>*>(context);
    const std::size_t first = work.length / work.parts * i;
    const std::size_t last = i + 1 == work.parts ? work.length : work.length / work.parts * (i + 1);
    const double* const coefficients = work.coefficients;
    std::uint32_t* const values = work.values;
    const std::int64_t planted = work.planted;
    // Chain c from start[c]; the last one also takes what the division
    // leaves over.
    const std::size_t span = (last - first) / CARRY_CHAINS;
    std::size_t start[CARRY_CHAINS + 1] = {};
    for (std::size_t c = 0; c < CARRY_CHAINS; ++c) {
        start[c] = first + c * span;
    }
    start[CARRY_CHAINS] = last;
    double largest[CARRY_CHAINS] = {};
    std::int64_t carry[CARRY_CHAINS] = {};
    bool in_range = true;
    for (std::size_t t = 0; t < span && in_range; ++t) {
        for (std::size_t c = 0; c < CARRY_CHAINS; ++c) {
            in_range =
                carry_step<K>(coefficients, start[c] + t, planted, values, carry[c], largest[c]) &&
                in_range;
        }
    }
    constexpr std::size_t top = CARRY_CHAINS - 1;
    for (std::size_t k = start[top] + span; k < last && in_range; ++k) {
        in_range = carry_step<K>(coefficients, k, planted, values, carry[top], largest[top]);
    }
    double distance = 0.0;
    for (const double chain : largest) {
        distance = chain > distance ? chain : distance;
    }
    work.distance[i] = distance;
    work.in_range[i] = in_range;
    if (!in_range) {
        return;
    }
    std::int64_t total = carry[0];
    for (std::size_t c = 1; c < CARRY_CHAINS; ++c) {
        total = ripple<K>(values, start[c], start[c + 1], total) + carry[c];
    }
    work.carry[i] = total;
}

// The two decimal digits of 0 to 99, for writing a group two digits at a
// time.
constexpr char DIGIT_PAIRS[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The K decimal digits of value < 10^K at place, leading zeros included.
template <int K>
void write_group(std::uint32_t value, char* place)
{
    std::size_t d = K;
    for (; d >= 2; d -= 2) {
        const std::size_t pair = value % 100;
        value /= 100;
        place[d - 2] = DIGIT_PAIRS[2 * pair];
        place[d - 1] = DIGIT_PAIRS[2 * pair + 1];
    }
    if (d == 1) {
        place[0] = static_cast<char>('0' + value);
    }
}

// Writes the groups below the top one, K digits each, for part i.
template <int K>
void write_part(std::size_t i, void* context)
{
    auto& work = *static_cast<CarryWork<K>*>(context);
    const std::size_t groups = work.count - 1;
    const std::size_t first = groups / work.parts * i;
    const std::size_t last = i + 1 == work.parts ? groups : groups / work.parts * (i + 1);
    const std::uint32_t* const values = work.values;
    char* const out = work.out + work.top_length;
    for (std::size_t g = first; g < last; ++g) {
        write_group<K>(values[g], out + (groups - 1 - g) * K);
    }
}

template <int K>
BigStatus carry_groups(const double* coefficients, std::size_t length, std::int64_t planted,
                       int threads, std::uint32_t* values, char* out, std::size_t& out_length,
                       double& largest_distance)
{
    constexpr auto base = static_cast<std::int64_t>(power_of_ten_constant(K));
    auto* const work = static_cast<CarryWork<K>*>(std::malloc(sizeof(CarryWork<K>)));
    if (work == nullptr) {
        return BigStatus::out_of_memory;
    }
    new (work) CarryWork<K>;
    work->coefficients = coefficients;
    work->length = length;
    work->planted = planted;
    work->values = values;
    // A part per thread, each of at least a few thousand groups.
    const auto most = static_cast<std::size_t>(threads);
    work->parts = length >= 4096 * most && most <= CARRY_PARTS_MAXIMUM ? most : 1;
    run_parallel(work->parts, threads, carry_part<K>, work);
    double largest = 0.0;
    bool in_range = true;
    std::int64_t carry = 0;
    for (std::size_t i = 0; i < work->parts; ++i) {
        largest = work->distance[i] > largest ? work->distance[i] : largest;
        in_range = in_range && work->in_range[i];
        if (!in_range) {
            continue;
        }
        // The carry from below into this part, rippling up from its start.
        const std::size_t first = length / work->parts * i;
        const std::size_t last = i + 1 == work->parts ? length : length / work->parts * (i + 1);
        carry = ripple<K>(values, first, last, carry) + work->carry[i];
    }
    largest_distance = largest;
    BigStatus status = in_range ? BigStatus::exact : BigStatus::coefficient_range;
    std::size_t count = length;
    if (status == BigStatus::exact && carry < 0) {
        status = BigStatus::too_long;
    }
    while (status == BigStatus::exact && carry != 0) {
        if (count > length) {
            // The exact product has at most groups1 + groups2 groups.
            status = BigStatus::too_long;
            break;
        }
        values[count++] = static_cast<std::uint32_t>(carry % base);
        carry /= base;
    }
    if (status == BigStatus::exact) {
        while (count > 1 && values[count - 1] == 0) {
            --count;
        }
        // The top group without leading zeros, then the others in parts.
        char top[16];
        std::size_t top_length = 0;
        std::uint32_t value = values[count - 1];
        do {
            top[top_length++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (std::size_t d = 0; d < top_length; ++d) {
            out[d] = top[top_length - 1 - d];
        }
        work->out = out;
        work->top_length = top_length;
        work->count = count;
        work->parts = count - 1 >= 4096 * most && most <= CARRY_PARTS_MAXIMUM ? most : 1;
        run_parallel(work->parts, threads, write_part<K>, work);
        out_length = top_length + (count - 1) * K;
    }
    std::free(work);
    return status;
}

}  // namespace

BigPlan plan_big_product(std::size_t digits1, std::size_t digits2, int group)
{
    // Zero has no significant digit; its vector is one zero entry.
    digits1 = digits1 == 0 ? 1 : digits1;
    digits2 = digits2 == 0 ? 1 : digits2;
    BigPlan plan;
    plan.group = group;
    const auto k = static_cast<std::size_t>(group);
    plan.groups1 = static_cast<std::int64_t>((digits1 + k - 1) / k + 1);
    plan.groups2 = static_cast<std::int64_t>((digits2 + k - 1) / k + 1);
    // A right-angle convolution of length N holds 2N coefficients.
    plan.log2_length = 1;
    while ((std::int64_t{2} << plan.log2_length) < plan.groups1 + plan.groups2 - 1) {
        ++plan.log2_length;
    }
    // The convolution is right-angled (R. Crandall and B. Fagin, Math. Comp.
    // 62 (1994), 305-324): with x = x_lo + t^N x_hi and a = x_lo + i x_hi,
    // x y = a b modulo t^N - i, and the product z = z_lo + t^N z_hi has
    // fewer than 2N coefficients, so the remainder of a b is z_lo + i z_hi.
    // With t = w s, w = exp(2 pi i / 4N), t^N - i = i (s^N - 1): the
    // remainder is the cyclic convolution of a_j w^j and b_j w^j, entry k
    // multiplied by w^-k. Neither the packing nor the weights change a norm
    // (|a| = |x|), so only the weighting's roundings join Percival's bound:
    //
    // C. Percival, "Rapid multiplication modulo the sum and difference of
    // highly composite numbers", Math. Comp. 72 (2003), 387-395, Theorem
    // 5.1 (also R. Brent and P. Zimmermann, Modern Computer Arithmetic,
    // Theorem 3.3.2): the cyclic convolution z' of x and y computed by two
    // forward radix-2 transforms, a pointwise product and an inverse
    // transform of length N = 2^n, with unit roundoff u and roots each
    // within beta of the exact ones, satisfies
    //   max |z'_k - z_k| < |x| |y| ((1+u)^3n (1+u sqrt 5)^(3n+1) (1+beta)^3n - 1)
    // (Euclidean norms). long_fft computes exactly that: every butterfly one
    // complex sum and one complex product by a root (whose relative error is
    // at most u sqrt 5, Brent, Percival and Zimmermann, Math. Comp. 76
    // (2007)), the product of the spectra one more complex product, and the
    // division by N exact. Vectorised or not, split among threads or not,
    // each operation is one IEEE double operation, rounded once, and no
    // multiply-add is fused (the kernel's files are compiled so).
    //
    // A weighted entry is a_j w^j (1 + d) with |d| <= D = (1 + u sqrt 5)(1 +
    // beta) - 1 (one complex product by a weight within beta), so the
    // weighted vectors have norms at most (1 + D)|a|, and differ from the
    // exact ones by at most D |a|; a coefficient of their cyclic convolution
    // is at most |a| |b| in size (Cauchy-Schwarz), and unweighting it adds
    // D times that. In all, the factor above becomes
    //   (1+D)^3 (1+u)^3n (1+u sqrt 5)^(3n+1) (1+beta)^3n - 1
    //   <= (1+u)^3n (1+u sqrt 5)^(3n+4) (1+beta)^(3n+3) - 1.
    //
    // Balanced entries are at most 10^K / 2 in size, so |x| <= (10^K / 2)
    // sqrt(groups1). With S = 3n u + (3n+4) sqrt(5) u + (3n+3) beta, 1 + t <=
    // e^t bounds the product of powers by e^S, and e^S - 1 <= S + S^2 for
    // S <= 1.
    const double n = plan.log2_length;
    const double s = 3.0 * n * UNIT_ROUNDOFF + (3.0 * n + 4.0) * SQRT5_UP * UNIT_ROUNDOFF +
                     (3.0 * n + 3.0) * LONG_FFT_ROOT_ERROR;
    // 10^K / 2, exact: 10^K is even.
    const double largest = static_cast<double>(power_of_ten_constant(group)) / 2.0;
    const auto norms = static_cast<double>(square_root_up(
        static_cast<std::uint64_t>(plan.groups1) * static_cast<std::uint64_t>(plan.groups2)));
    plan.bound = largest * largest * norms * (s + s * s) * EVALUATION_CUSHION;
    plan.proved = plan.bound < 0.5;
    return plan;
}

BigPlan plan_largest_proved(std::size_t digits1, std::size_t digits2)
{
    for (int group = BIG_GROUP_MAXIMUM; group > BIG_GROUP_MINIMUM; --group) {
        const BigPlan plan = plan_big_product(digits1, digits2, group);
        if (plan.proved) {
            return plan;
        }
    }
    return plan_big_product(digits1, digits2, BIG_GROUP_MINIMUM);
}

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

// The nine digits at text as a number below 10^9: the first one times 10^8
// plus the other eight, read as one word (the first of them in its lowest
// byte, whatever the machine's byte order) and combined in three steps of
// parallel multiplications: pairs of digits, then pairs of pairs, then the
// two halves. Nine digits one after another would be a chain of nine
// dependent multiplications, the longest wait of the residue check.
std::uint64_t nine_digits(const char* text)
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
std::uint64_t eighteen_digits(const char* text)
{
    return nine_digits(text) * 1000000000U + nine_digits(text + 9);
}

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

// Below this transform length a second thread costs more than it saves:
// each of the dozen steps that share out their work starts its threads
// anew, at a fraction of a millisecond each on a virtual machine like the
// one CI runs on. Measured there, on two threads against one: 9.5 ms
// instead of 6.5 at 2^15 points (10^5 digits), as long at 2^18 (17 ms), 28
// ms instead of 34 at 2^19.
constexpr int THREADS_FROM_LOG2 = 19;

// The vectors of one product and what the threads share.
struct Work {
    std::string_view digits[2];
    const BigPlan* plan = nullptr;
    std::size_t length = 0;
    double* re[2] = {nullptr, nullptr};  // x, then y
    double* im[2] = {nullptr, nullptr};
    LongFft fft;
    std::size_t parts = 1;  // ranges of a level split among threads
    std::string_view product;
    std::uint32_t residues[3][4] = {};  // of digits[0], digits[1], product
};

// A range of [0, count) by part i of `parts`.
void part_range(std::size_t count, std::size_t parts, std::size_t i, std::size_t& first,
                std::size_t& last)
{
    first = count / parts * i;
    last = i + 1 == parts ? count : count / parts * (i + 1);
}

void group_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    // The second half of the groups lands in the imaginary parts, which
    // follow the real parts.
    group_digits(work.digits[i], work.plan->group, 2 * work.length, work.re[i]);
}

void weight_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    long_fft_weight(work.fft, 0, work.length, work.re[i], work.im[i]);
}

void unweight_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    std::size_t first = 0;
    std::size_t last = 0;
    part_range(work.length, work.parts, i, first, last);
    long_fft_unweight(work.fft, first, last, work.re[0], work.im[0]);
}

void weights_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    make_long_fft_weights_part(work.fft, i, work.parts);
}

void roots_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    make_long_fft_roots_part(work.fft, i, work.parts);
}

void forward_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    long_fft_forward(work.fft, work.re[i], work.im[i]);
}

void pointwise_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    std::size_t first = 0;
    std::size_t last = 0;
    part_range(work.length, work.parts, i, first, last);
    multiply_spectra(work.re[1], work.im[1], work.length, first, last, work.re[0], work.im[0]);
}

void inverse_half_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    const std::size_t half = work.length / 2;
    long_fft_inverse_half(work.fft, work.re[0] + i * half, work.im[0] + i * half);
}

void inverse_top_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    std::size_t first = 0;
    std::size_t last = 0;
    part_range(work.length / 2, work.parts, i, first, last);
    long_fft_inverse_top(work.fft, first, last, work.re[0], work.im[0]);
}

void residue_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    if (i == 0) {
        decimal_residues(work.product, work.residues[2]);
    } else {
        decimal_residues(work.digits[0], work.residues[0]);
        decimal_residues(work.digits[1], work.residues[1]);
    }
}

BigStatus carry_and_write(const BigPlan& plan, int threads, const double* coefficients,
                          std::uint32_t* values, char* product, std::size_t& product_length,
                          double& largest_distance)
{
    const auto length = static_cast<std::size_t>(plan.groups1 + plan.groups2 - 1);
    BigStatus status = BigStatus::exact;
    switch (plan.group) {
#define DFTMUL_GROUP_CASE(K)                                                                \
    case K:                                                                                 \
        status = carry_groups<K>(coefficients, length, plan.planted_error, threads, values, \
                                 product, product_length, largest_distance);                \
        break;
        DFTMUL_GROUP_CASE(1)
        DFTMUL_GROUP_CASE(2)
        DFTMUL_GROUP_CASE(3)
        DFTMUL_GROUP_CASE(4)
        DFTMUL_GROUP_CASE(5)
        DFTMUL_GROUP_CASE(6)
        DFTMUL_GROUP_CASE(7)
        DFTMUL_GROUP_CASE(8)
    default:
        DFTMUL_GROUP_CASE(9)
#undef DFTMUL_GROUP_CASE
    }
    return status;
}

// big_multiply in memory of about six vectors of N doubles: the second
// operand's transform, the first's, the roots (long_fft_root_count complex
// entries, N/2 + 32 from N = 64 on, at most N) and the weights' first octant
// (N/2 + 1); the product's groups later take the place of the second
// operand, and its decimal digits (at most K (2N + 2) + 1 <= 18 N + 19
// bytes) that of the first, the roots and the weights (more than 24 N + 16
// bytes), all read for the last time before the digits are written.
BigStatus multiply_in(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                      double* memory, double start, char* product, std::size_t& product_length,
                      BigReport& report, void (*on_step)(int, void*), void* context)
{
    Work work;
    work.digits[0] = digits1;
    work.digits[1] = digits2;
    work.plan = &plan;
    work.length = std::size_t{1} << plan.log2_length;
    for (std::size_t i = 0; i < 2; ++i) {
        work.re[i] = memory + 2 * (1 - i) * work.length;
        work.im[i] = work.re[i] + work.length;
    }
    work.fft = long_fft_in(plan.log2_length, memory + 4 * work.length);
    const int threads =
        plan.log2_length >= THREADS_FROM_LOG2 && plan.threads > 1 ? plan.threads : 1;
    work.parts = static_cast<std::size_t>(threads);
    report.threads = threads;
    const auto step = [&](int index) {
        if (on_step != nullptr) {
            on_step(index, context);
        }
    };

    step(0);
    run_parallel(2, threads, group_task, &work);
    report.seconds_group = seconds_since(start);

    step(1);
    make_long_fft_weights_start(work.fft);
    run_parallel(work.parts, threads, weights_task, &work);
    run_parallel(work.parts, threads, roots_task, &work);
    report.seconds_roots = seconds_since(start);

    step(2);
    run_parallel(2, threads, weight_task, &work);
    run_parallel(2, threads, forward_task, &work);
    report.seconds_forward = seconds_since(start);

    step(3);
    run_parallel(work.parts, threads, pointwise_task, &work);
    report.seconds_pointwise = seconds_since(start);

    step(4);
    if (threads > 1) {
        run_parallel(2, threads, inverse_half_task, &work);
        run_parallel(work.parts, threads, inverse_top_task, &work);
    } else {
        long_fft_inverse(work.fft, work.re[0], work.im[0]);
    }
    run_parallel(work.parts, threads, unweight_task, &work);
    report.seconds_inverse = seconds_since(start);

    step(5);
    // The 2N coefficients: the real parts, then the imaginary ones, which
    // follow them. At most 2N + 2 group values fit the 4N doubles of the
    // second operand.
    auto* const values = reinterpret_cast<std::uint32_t*>(work.re[1]);
    const BigStatus carried = carry_and_write(plan, threads, work.re[0], values, product,
                                              product_length, report.largest_distance);
    if (carried != BigStatus::exact) {
        return carried;
    }
    report.seconds_carry = seconds_since(start);

    step(6);
    // The check reads only decimal texts: the operands as given and the
    // product as it will be printed.
    work.product = std::string_view(product, product_length);
    run_parallel(2, threads, residue_task, &work);
    bool agree = true;
    for (std::size_t p = 0; p < 4; ++p) {
        const std::uint64_t r1 = work.residues[0][p];
        const std::uint64_t r2 = work.residues[1][p];
        agree = agree && (r1 * r2) % CHECK_PRIMES[p] == work.residues[2][p];
    }
    report.seconds_check = seconds_since(start);
    step(BIG_STEP_COUNT);
    if (!agree) {
        return BigStatus::residue_mismatch;
    }
    return plan.proved ? BigStatus::exact : BigStatus::checked;
}

}  // namespace

void release_big_product(BigProduct& product)
{
    release_large(product.block);
    product = BigProduct{};
}

BigStatus big_multiply(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                       BigProduct& product, BigReport& report, void (*on_step)(int, void*),
                       void* context, void* room, std::size_t room_size)
{
    const double start = system_seconds();
    product = BigProduct{};
    // The digits fit for every N (see multiply_in).
    const std::size_t length = std::size_t{1} << plan.log2_length;
    const std::size_t size =
        (4 * length + long_fft_table_doubles(plan.log2_length)) * sizeof(double);
    auto* const memory = static_cast<double*>(
        room != nullptr && size <= room_size ? room : allocate_large(size, product.block));
    if (memory == nullptr) {
        return BigStatus::out_of_memory;
    }
    auto* const digits = reinterpret_cast<char*>(memory + 2 * length);
    const BigStatus status = multiply_in(digits1, digits2, plan, memory, start, digits,
                                         product.length, report, on_step, context);
    if (status != BigStatus::exact && status != BigStatus::checked) {
        release_big_product(product);
        return status;
    }
    product.digits = digits;
    return status;
}
