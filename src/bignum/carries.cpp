#include "transform/exact_arithmetic.h"
// (first: the floating-point rules cover this whole file)

#include "bignum/carries.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "bignum/group_size.h"
#include "bignum/parts.h"
#include "system/parallel.h"

namespace {

// Coefficients are converted to integers only below 2^50 in size, where a
// double's nearest integer and its distance to it are computed exactly.
constexpr double LARGEST_COEFFICIENT = 0x1p50;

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
    const PartRange range = part_range(work.length, i, work.parts);
    const std::size_t first = range.first;
    const std::size_t last = range.last;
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

template <int K>
BigStatus carry_in_base(const double* coefficients, std::size_t length, std::int64_t planted,
                        int threads, std::uint32_t* values, std::size_t& count,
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
        const PartRange range = part_range(length, i, work->parts);
        carry = ripple<K>(values, range.first, range.last, carry) + work->carry[i];
    }
    largest_distance = largest;
    BigStatus status = in_range ? BigStatus::exact : BigStatus::coefficient_range;
    count = length;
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
    while (status == BigStatus::exact && count > 1 && values[count - 1] == 0) {
        --count;
    }
    std::free(work);
    return status;
}

}  // namespace

BigStatus carry_groups(const double* coefficients, std::size_t length, int group,
                       std::int64_t planted, int threads, std::uint32_t* values, std::size_t& count,
                       double& largest_distance)
{
    return with_group_size(group, [&](auto k) {
        return carry_in_base<decltype(k)::value>(coefficients, length, planted, threads, values,
                                                 count, largest_distance);
    });
}
