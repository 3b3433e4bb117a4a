// First: its rules cover every function below.
#include "transform/exact_arithmetic.h"

#include "transform/transform.h"

#include <array>
#include <cstddef>
#include <cstring>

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
    // Entry n - m holds the values of entry m with the lanes swapped, so one
    // pass over m <= n/2 writes both (entries 0 and n/2 are their own
    // mirrors, and written twice with the same values).
    const std::int32_t mask = n - 1;  // n is a power of two
    for (std::int32_t m = 0; m <= n / 2; ++m) {
        const std::size_t mirror = at((n - m) & mask);
        const double cosine = cosines[at(m)];
        const double sine = sines[at(m)];
        const double mirror_cosine = cosines[mirror];
        const double mirror_sine = sines[mirror];
        table[at(4 * m)] = cosine;
        table[at(4 * m + 1)] = mirror_cosine;
        table[at(4 * m + 2)] = sine;
        table[at(4 * m + 3)] = mirror_sine;
        table[4 * mirror] = mirror_cosine;
        table[4 * mirror + 1] = cosine;
        table[4 * mirror + 2] = mirror_sine;
        table[4 * mirror + 3] = sine;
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

// The summands of the forward transform: summand j of every sum is an entry
// of the row of digit j (digit times the mirrored roots), read as it is.
struct DigitSummands {
    const std::array<const double*, VECTOR_CAPACITY>& rows;

    struct Term {
        const double* row;

        Lanes cosines(std::size_t place) const
        {
            return lanes_at(row, place);
        }
        Lanes sines(std::size_t place) const
        {
            return lanes_at(row, place + 2);
        }
    };
    Term term(std::int32_t j) const
    {
        return {rows[at(j)]};
    }
};

// The summands of the inverse transform: summand j is weight j times a
// mirrored root; the weights of summand j are in both lanes of entries 2j
// and 2j + 1.
struct WeightedSummands {
    const double* roots;
    const double* cos_weights;
    const double* sin_weights;

    struct Term {
        const double* roots;
        Lanes cos_weight;
        Lanes sin_weight;

        Lanes cosines(std::size_t place) const
        {
            return cos_weight * lanes_at(roots, place);
        }
        Lanes sines(std::size_t place) const
        {
            return sin_weight * lanes_at(roots, place + 2);
        }
    };
    Term term(std::int32_t j) const
    {
        return {roots, lanes_at(cos_weights, at(2 * j)), lanes_at(sin_weights, at(2 * j))};
    }
};

// Every pass keeps 4 * (j*k mod n), the place of the roots of output k and
// its mirror n - k in a mirrored table, by adding 4k (and a mask) per summand.
//
//   cos_sums[k] = term_j(cosine of root j*k mod n) + cos_sums[k]
//   sin_sums[k] = term_j(sine of root j*k mod n) + sin_sums[k]
//
// for j = 0 .. terms - 1, ascending, every sum from +0.0.

// COUNT output pairs (k, n - k), given by k. For k = n/2 both lanes are the
// same output and hold the same sum.
template <std::int32_t COUNT, typename Summands>
void pair_pass(std::int32_t n, const std::array<std::int32_t, COUNT>& outputs, std::int32_t terms,
               const Summands& summands, RealVector& cos_sums, RealVector& sin_sums)
{
    std::array<Lanes, COUNT> cos_sum{};  // +0.0, as the plain sum starts
    std::array<Lanes, COUNT> sin_sum{};
    std::array<std::size_t, COUNT> place{};
    const std::size_t mask = at(4 * n - 1);  // n is a power of two
    for (std::int32_t j = 0; j < terms; ++j) {
        const auto term = summands.term(j);
        for (std::size_t p = 0; p < at(COUNT); ++p) {
            cos_sum[p] = term.cosines(place[p]) + cos_sum[p];
            sin_sum[p] = term.sines(place[p]) + sin_sum[p];
            place[p] = (place[p] + at(4 * outputs[p])) & mask;
        }
    }
    for (std::size_t p = 0; p < at(COUNT); ++p) {
        const std::int32_t k = outputs[p];
        cos_sums[at(k)] = cos_sum[p][0];
        sin_sums[at(k)] = sin_sum[p][0];
        cos_sums[at(n - k)] = cos_sum[p][1];
        sin_sums[at(n - k)] = sin_sum[p][1];
    }
}

// Outputs k and n/2 + k take the same root at every even summand j (j*n/2 is
// a multiple of n) and roots n/2 apart at every odd one. So most outputs run
// in fours, k, n - k, n/2 + k and n/2 - k for 1 <= k < n/4: at even j one
// term per lane pair (one place, one product) serves both pairs, at odd j
// the second pair's roots are the mirrored entry of m + n/2, whose place
// differs from that of m in one bit. Each sum still adds its own terms one
// by one, j ascending. Two fours per pass keep their eight two-lane sums and
// the terms in registers (x86-64 has sixteen); three would spill.
constexpr std::int32_t QUADS_PER_PASS = 2;

// The fours of k = first .. first + QUADS - 1.
template <std::int32_t QUADS, typename Summands>
void quad_pass(std::int32_t n, std::int32_t first, std::int32_t terms, const Summands& summands,
               RealVector& cos_sums, RealVector& sin_sums)
{
    std::array<Lanes, QUADS> cos_low{};  // outputs k and n - k, +0.0 to start
    std::array<Lanes, QUADS> sin_low{};
    std::array<Lanes, QUADS> cos_high{};  // outputs n/2 + k and n/2 - k
    std::array<Lanes, QUADS> sin_high{};
    std::array<std::size_t, QUADS> place{};  // 4 * (j*k mod n)
    const std::size_t mask = at(4 * n - 1);
    const std::size_t half = at(2 * n);  // 4 * n/2
    // One even summand: the same term for both pairs.
    const auto add_even = [&](std::int32_t j) {
        const auto term = summands.term(j);
        for (std::size_t q = 0; q < at(QUADS); ++q) {
            const Lanes cos_term = term.cosines(place[q]);
            const Lanes sin_term = term.sines(place[q]);
            cos_low[q] = cos_term + cos_low[q];
            cos_high[q] = cos_term + cos_high[q];
            sin_low[q] = sin_term + sin_low[q];
            sin_high[q] = sin_term + sin_high[q];
            place[q] = (place[q] + at(4 * (first + static_cast<std::int32_t>(q)))) & mask;
        }
    };
    std::int32_t j = 0;
    for (; j + 1 < terms; j += 2) {
        add_even(j);
        const auto term = summands.term(j + 1);
        for (std::size_t q = 0; q < at(QUADS); ++q) {
            const std::size_t low = place[q];
            const std::size_t high = low ^ half;
            cos_low[q] = term.cosines(low) + cos_low[q];
            cos_high[q] = term.cosines(high) + cos_high[q];
            sin_low[q] = term.sines(low) + sin_low[q];
            sin_high[q] = term.sines(high) + sin_high[q];
            place[q] = (place[q] + at(4 * (first + static_cast<std::int32_t>(q)))) & mask;
        }
    }
    if (j < terms) {
        add_even(j);  // an odd count of terms: the last is even
    }
    for (std::size_t q = 0; q < at(QUADS); ++q) {
        const std::int32_t k = first + static_cast<std::int32_t>(q);
        cos_sums[at(k)] = cos_low[q][0];
        sin_sums[at(k)] = sin_low[q][0];
        cos_sums[at(n - k)] = cos_low[q][1];
        sin_sums[at(n - k)] = sin_low[q][1];
        cos_sums[at(n / 2 + k)] = cos_high[q][0];
        sin_sums[at(n / 2 + k)] = sin_high[q][0];
        cos_sums[at(n / 2 - k)] = cos_high[q][1];
        sin_sums[at(n / 2 - k)] = sin_high[q][1];
    }
}

// Outputs 1 .. n - 1: the fours, then what they leave, n/4 with 3n/4 and
// n/2.
template <typename Summands>
void direct_sums(std::int32_t n, std::int32_t terms, const Summands& summands, RealVector& cos_sums,
                 RealVector& sin_sums)
{
    const std::int32_t quarter = n / 4;
    std::int32_t first = 1;
    for (; first + QUADS_PER_PASS - 1 < quarter; first += QUADS_PER_PASS) {
        quad_pass<QUADS_PER_PASS>(n, first, terms, summands, cos_sums, sin_sums);
    }
    for (; first < quarter; ++first) {
        quad_pass<1>(n, first, terms, summands, cos_sums, sin_sums);
    }
    pair_pass<2>(n, {quarter, n / 2}, terms, summands, cos_sums, sin_sums);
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
    direct_sums(n, terms, DigitSummands{rows}, spectrum_re, spectrum_im);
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
    direct_sums(n, n, summands, cos_part, sin_part);
    finish_inverse_transform(n, cos_part, sin_part, coefficients);
}

void finish_inverse_transform(std::int32_t n, RealVector& cos_part, RealVector& sin_part,
                              RealVector& coefficients)
{
    // The coefficients come from the undivided sums; the parts are divided
    // only afterwards, for the report (n is a power of two, so the divisions
    // are exact unless the result is subnormal).
    const double size = static_cast<double>(n);
    for (std::int32_t k = 0; k < n; ++k) {
        coefficients[at(k)] = (cos_part[at(k)] + sin_part[at(k)]) / size;
    }
    for (std::int32_t k = 0; k < n; ++k) {
        cos_part[at(k)] = cos_part[at(k)] / size;
        sin_part[at(k)] = sin_part[at(k)] / size;
    }
}
