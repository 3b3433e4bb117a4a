// First: its rules cover every function below.
#include "transform/exact_arithmetic.h"

#include "transform/transform.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "transform/own_turn_roots.h"
#include "transform/unit_root.h"

namespace {

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

// Two doubles operated on side by side, one rounding per lane, as two
// separate double operations would be: one SSE2 or NEON instruction where the
// target has them, two scalar ones elsewhere. (A GNU vector type, which g++
// and clang++ both provide; the standard has none.)
using Lanes = double __attribute__((vector_size(16)));

// Summand j of outputs k and n - k takes roots m = j*k mod n and
// (n - m) mod n. A table that holds both side by side (the scratch's
// mirrored roots) gives them from one index, and the two sums advance
// together in two-lane operations. The start of each entry is 16-byte
// aligned.
void mirror_roots(std::int32_t n, const RealVector& cosines, const RealVector& sines, double* table)
{
    const std::int32_t mask = n - 1;  // n is a power of two
    for (std::int32_t m = 0; m < n; ++m) {
        const std::size_t mirror = at((n - m) & mask);
        table[at(4 * m)] = cosines[at(m)];
        table[at(4 * m + 1)] = cosines[mirror];
        table[at(4 * m + 2)] = sines[at(m)];
        table[at(4 * m + 3)] = sines[mirror];
    }
}

// The two doubles from entries place and place + 1 of a table; place even.
Lanes lanes_at(const double* table, std::size_t place)
{
    Lanes lanes;
    // (The GNU built-in, like the vector type: the web build's library has no
    // std::assume_aligned.)
    std::memcpy(&lanes, __builtin_assume_aligned(table + place, 16), sizeof lanes);
    return lanes;
}

// Output pairs (k, n - k) whose sums one pass of the forward transform
// keeps in registers (two per pair, twelve of the sixteen two-lane
// registers of x86-64): each summand's row and the loop are then shared by
// twelve outputs.
constexpr std::int32_t PAIRS_PER_PASS = 6;

// Every pass covers COUNT output pairs k (and their mirrors n - k) and
// keeps 4 * (j*k mod n), the place of their roots in a mirrored table, by
// adding 4k. For k = n/2 both lanes are the same output and hold the same
// sum.
template <std::int32_t COUNT>
struct Pass {
    std::int32_t n;
    std::size_t mask;  // 4n - 1, n a power of two
    std::array<std::int32_t, COUNT> outputs;
    std::array<Lanes, COUNT> cos_sum{};  // +0.0, as the plain sum starts
    std::array<Lanes, COUNT> sin_sum{};
    std::array<std::size_t, COUNT> place{};

    Pass(std::int32_t size, const std::array<std::int32_t, COUNT>& pairs)
        : n(size), mask(at(4 * size - 1)), outputs(pairs)
    {
    }

    // Output pairs first, first + 1, ...
    Pass(std::int32_t size, std::int32_t first) : n(size), mask(at(4 * size - 1)), outputs{}
    {
        for (std::int32_t p = 0; p < COUNT; ++p) {
            outputs[at(p)] = first + p;
        }
    }

    void advance()
    {
        for (std::int32_t p = 0; p < COUNT; ++p) {
            place[at(p)] = (place[at(p)] + at(4 * outputs[at(p)])) & mask;
        }
    }

    void store(RealVector& cos_sums, RealVector& sin_sums) const
    {
        for (std::int32_t p = 0; p < COUNT; ++p) {
            const std::int32_t k = outputs[at(p)];
            cos_sums[at(k)] = cos_sum[at(p)][0];
            sin_sums[at(k)] = sin_sum[at(p)][0];
            cos_sums[at(n - k)] = cos_sum[at(p)][1];
            sin_sums[at(n - k)] = sin_sum[at(p)][1];
        }
    }
};

// Runs pass<COUNT>(first) for the output pairs 1 .. n/2, PAIRS_PER_PASS at a
// time, then four at a time, and the rest one by one.
template <typename Run>
void for_each_pass(std::int32_t n, Run run)
{
    const std::int32_t last = n / 2;
    std::int32_t first = 1;
    for (; first + PAIRS_PER_PASS - 1 <= last; first += PAIRS_PER_PASS) {
        run(std::integral_constant<std::int32_t, PAIRS_PER_PASS>{}, first);
    }
    for (; first + 3 <= last; first += 4) {
        run(std::integral_constant<std::int32_t, 4>{}, first);
    }
    for (; first <= last; ++first) {
        run(std::integral_constant<std::int32_t, 1>{}, first);
    }
}

// sums[k] = row_j[place] + sums[k] for j ascending, rows[j] the row of digit j.
template <std::int32_t COUNT>
void digit_pass(std::int32_t n, std::int32_t first, std::int32_t terms,
                const std::array<const double*, VECTOR_CAPACITY>& rows, RealVector& re,
                RealVector& im)
{
    Pass<COUNT> pass(n, first);
    for (std::int32_t j = 0; j < terms; ++j) {
        const double* row = rows[at(j)];
        for (std::int32_t p = 0; p < COUNT; ++p) {
            const std::size_t place = pass.place[at(p)];
            pass.cos_sum[at(p)] = lanes_at(row, place) + pass.cos_sum[at(p)];
            pass.sin_sum[at(p)] = lanes_at(row, place + 2) + pass.sin_sum[at(p)];
        }
        pass.advance();
    }
    pass.store(re, im);
}

// The summands of the inverse transform: the mirrored roots and the weights
// of summand j, each in both lanes (entries 2j and 2j + 1).
struct WeightedSummands {
    const double* roots;
    const double* cos_weights;
    const double* sin_weights;

    Lanes cos_weight(std::int32_t j) const
    {
        return lanes_at(cos_weights, at(2 * j));
    }
    Lanes sin_weight(std::int32_t j) const
    {
        return lanes_at(sin_weights, at(2 * j));
    }
};

//   cos_sums[k] = cos_weights[j] * cosines[j*k mod n] + cos_sums[k]
//   sin_sums[k] = sin_weights[j] * sines[j*k mod n] + sin_sums[k]
// for j = 0 .. n - 1, ascending.
template <std::int32_t COUNT>
void weighted_pass(std::int32_t n, const std::array<std::int32_t, COUNT>& pairs,
                   const WeightedSummands& summands, RealVector& cos_sums, RealVector& sin_sums)
{
    Pass<COUNT> pass(n, pairs);
    const double* roots = summands.roots;
    for (std::int32_t j = 0; j < n; ++j) {
        const Lanes cos_weight = summands.cos_weight(j);
        const Lanes sin_weight = summands.sin_weight(j);
        for (std::int32_t p = 0; p < COUNT; ++p) {
            const std::size_t place = pass.place[at(p)];
            pass.cos_sum[at(p)] = cos_weight * lanes_at(roots, place) + pass.cos_sum[at(p)];
            pass.sin_sum[at(p)] = sin_weight * lanes_at(roots, place + 2) + pass.sin_sum[at(p)];
        }
        pass.advance();
    }
    pass.store(cos_sums, sin_sums);
}

// Outputs k and n/2 + k take the same root at every even summand j (j*n/2 is
// a multiple of n) and roots n/2 apart at every odd one. So the inverse
// transform runs outputs in fours, k, n - k, n/2 + k and n/2 - k for
// 1 <= k < n/4: at even j one product per lane pair serves both pairs, at
// odd j the second pair's roots are the mirrored entry of m + n/2, whose
// place differs from that of m in one bit. Each sum still adds its own
// products one by one, j ascending.
constexpr std::int32_t QUADS_PER_PASS = 2;

template <std::int32_t QUADS>
void quad_pass(std::int32_t n, std::int32_t first, const WeightedSummands& summands,
               RealVector& cos_sums, RealVector& sin_sums)
{
    std::array<Lanes, QUADS> cos_low{};  // outputs k and n - k, +0.0 to start
    std::array<Lanes, QUADS> sin_low{};
    std::array<Lanes, QUADS> cos_high{};  // outputs n/2 + k and n/2 - k
    std::array<Lanes, QUADS> sin_high{};
    std::array<std::size_t, QUADS> place{};  // 4 * (j*k mod n)
    const std::size_t mask = at(4 * n - 1);
    const std::size_t half = at(2 * n);  // 4 * n/2
    const double* roots = summands.roots;
    for (std::int32_t j = 0; j < n; j += 2) {
        const Lanes even_cos_weight = summands.cos_weight(j);
        const Lanes even_sin_weight = summands.sin_weight(j);
        for (std::int32_t q = 0; q < QUADS; ++q) {
            const std::size_t slot = at(q);
            const Lanes cos_term = even_cos_weight * lanes_at(roots, place[slot]);
            const Lanes sin_term = even_sin_weight * lanes_at(roots, place[slot] + 2);
            cos_low[slot] = cos_term + cos_low[slot];
            cos_high[slot] = cos_term + cos_high[slot];
            sin_low[slot] = sin_term + sin_low[slot];
            sin_high[slot] = sin_term + sin_high[slot];
            place[slot] = (place[slot] + at(4 * (first + q))) & mask;
        }
        const Lanes odd_cos_weight = summands.cos_weight(j + 1);
        const Lanes odd_sin_weight = summands.sin_weight(j + 1);
        for (std::int32_t q = 0; q < QUADS; ++q) {
            const std::size_t slot = at(q);
            const std::size_t low = place[slot];
            const std::size_t high = low ^ half;
            cos_low[slot] = odd_cos_weight * lanes_at(roots, low) + cos_low[slot];
            cos_high[slot] = odd_cos_weight * lanes_at(roots, high) + cos_high[slot];
            sin_low[slot] = odd_sin_weight * lanes_at(roots, low + 2) + sin_low[slot];
            sin_high[slot] = odd_sin_weight * lanes_at(roots, high + 2) + sin_high[slot];
            place[slot] = (place[slot] + at(4 * (first + q))) & mask;
        }
    }
    for (std::int32_t q = 0; q < QUADS; ++q) {
        const std::int32_t k = first + q;
        const std::size_t slot = at(q);
        cos_sums[at(k)] = cos_low[slot][0];
        sin_sums[at(k)] = sin_low[slot][0];
        cos_sums[at(n - k)] = cos_low[slot][1];
        sin_sums[at(n - k)] = sin_low[slot][1];
        cos_sums[at(n / 2 + k)] = cos_high[slot][0];
        sin_sums[at(n / 2 + k)] = sin_high[slot][0];
        cos_sums[at(n / 2 - k)] = cos_high[slot][1];
        sin_sums[at(n / 2 - k)] = sin_high[slot][1];
    }
}

}  // namespace

void make_unit_roots(std::int32_t n, double two_pi, RealVector& cosines, RealVector& sines)
{
    // The program's own turn: the same values, written down once.
    if (two_pi == TWO_PI_APPROX && copy_own_turn_roots(n, cosines, sines)) {
        return;
    }
    const double step = two_pi / static_cast<double>(n);
    double theta = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        correctly_rounded_cos_sin(theta, cosines[at(k)], sines[at(k)]);
        theta = theta + step;
    }
}

void forward_transform(std::int32_t n, const DigitVector& digits, std::int32_t length,
                       const RealVector& cosines, const RealVector& sines, RealVector& spectrum_re,
                       RealVector& spectrum_im, TransformScratch& scratch)
{
    // The zero digits at the top add nothing, not even the sign of a zero: a
    // sum that starts at +0.0 is never -0.0 (x + -x and +0.0 + -0.0 are
    // +0.0), so adding a product +-0.0 leaves every sum as it is.
    std::int32_t terms = length;
    while (terms > 0 && digits[at(terms - 1)] == 0) {
        --terms;
    }

    // Index 0 is the plain digit sum: root 0 is taken as exactly 1 + 0i.
    double digit_sum = 0.0;
    for (std::int32_t j = 0; j < terms; ++j) {
        digit_sum = static_cast<double>(digits[at(j)]) + digit_sum;
    }
    spectrum_re[0] = digit_sum;
    spectrum_im[0] = 0.0;

    // The products digit * root for every digit that occurs, each made once
    // and rounded as the plain loop rounds it, so a sum adds the product from
    // its digit's row instead of forming it. A row is read only once made.
    double* roots = scratch.mirrored.data();
    mirror_roots(n, cosines, sines, roots);
    std::array<const double*, 10> row_of_digit{};
    std::array<const double*, VECTOR_CAPACITY> rows;
    const std::size_t row_size = at(4 * n);
    for (std::int32_t j = 0; j < terms; ++j) {
        const auto digit = at(digits[at(j)]);
        if (row_of_digit[digit] == nullptr) {
            double* row = scratch.digit_rows.data() + digit * row_size;
            const auto factor = static_cast<double>(digit);
            for (std::size_t place = 0; place < row_size; ++place) {
                row[place] = factor * roots[place];
            }
            row_of_digit[digit] = row;
        }
        rows[at(j)] = row_of_digit[digit];
    }
    for_each_pass(n, [&](auto count, std::int32_t first) {
        digit_pass<decltype(count)::value>(n, first, terms, rows, spectrum_re, spectrum_im);
    });
}

void multiply_spectra(std::int32_t n, const RealVector& a_re, const RealVector& a_im,
                      const RealVector& b_re, const RealVector& b_im, RealVector& out_re,
                      RealVector& out_im)
{
    for (std::int32_t k = 0; k < n; ++k) {
        out_re[at(k)] = a_re[at(k)] * b_re[at(k)] - a_im[at(k)] * b_im[at(k)];
        out_im[at(k)] = a_re[at(k)] * b_im[at(k)] + a_im[at(k)] * b_re[at(k)];
    }
}

void inverse_transform(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                       const RealVector& y_re, const RealVector& y_im, RealVector& cos_part,
                       RealVector& sin_part, RealVector& coefficients, TransformScratch& scratch)
{
    // Index 0: root 0 is exactly 1 + 0i, so the sine sum stays 0.
    double sum = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
        sum = sum + y_re[at(j)];
        scratch.cos_weights[at(2 * j)] = y_re[at(j)];
        scratch.cos_weights[at(2 * j + 1)] = y_re[at(j)];
        scratch.sin_weights[at(2 * j)] = y_im[at(j)];
        scratch.sin_weights[at(2 * j + 1)] = y_im[at(j)];
    }
    cos_part[0] = sum;
    sin_part[0] = 0.0;
    mirror_roots(n, cosines, sines, scratch.mirrored.data());
    const WeightedSummands summands{scratch.mirrored.data(), scratch.cos_weights.data(),
                                    scratch.sin_weights.data()};
    const std::int32_t quarter = n / 4;
    std::int32_t first = 1;
    for (; first + QUADS_PER_PASS - 1 < quarter; first += QUADS_PER_PASS) {
        quad_pass<QUADS_PER_PASS>(n, first, summands, cos_part, sin_part);
    }
    for (; first < quarter; ++first) {
        quad_pass<1>(n, first, summands, cos_part, sin_part);
    }
    // What the fours leave: n/4 with 3n/4, and n/2.
    weighted_pass<2>(n, {quarter, n / 2}, summands, cos_part, sin_part);

    // The coefficients come from the undivided sums; the parts are divided
    // only afterwards, for the report.
    const double size = static_cast<double>(n);
    for (std::int32_t k = 0; k < n; ++k) {
        coefficients[at(k)] = (cos_part[at(k)] + sin_part[at(k)]) / size;
    }
    for (std::int32_t k = 0; k < n; ++k) {
        cos_part[at(k)] = cos_part[at(k)] / size;
        sin_part[at(k)] = sin_part[at(k)] / size;
    }
}
