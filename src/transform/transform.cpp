#include "transform/transform.h"

#include <array>
#include <cstddef>
#include <cstring>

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
// (n - m) mod n. A table that holds both side by side gives them from one
// index, and the two sums advance together in two-lane operations. The
// passes read everything from one record:
struct Summands {
    std::int32_t n = 0;
    std::int32_t terms = 0;  // summands j = 0 .. terms - 1
    // Entries 4m and 4m + 1: the cosines of roots m and (n - m) mod n;
    // 4m + 2 and 4m + 3: their sines.
    std::array<double, std::size_t{4} * VECTOR_CAPACITY> roots;
    // The weights of summand j, each in both lanes.
    std::array<Lanes, VECTOR_CAPACITY> cos_weights;
    std::array<Lanes, VECTOR_CAPACITY> sin_weights;
};

void mirror_roots(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                  Summands& summands)
{
    summands.n = n;
    const std::int32_t mask = n - 1;  // n is a power of two
    for (std::int32_t m = 0; m < n; ++m) {
        const std::size_t mirror = at((n - m) & mask);
        summands.roots[at(4 * m)] = cosines[at(m)];
        summands.roots[at(4 * m + 1)] = cosines[mirror];
        summands.roots[at(4 * m + 2)] = sines[at(m)];
        summands.roots[at(4 * m + 3)] = sines[mirror];
    }
}

Lanes lanes_at(const Summands& summands, std::size_t place)
{
    Lanes lanes;
    std::memcpy(&lanes, &summands.roots[place], sizeof lanes);
    return lanes;
}

// Output pairs (k, n - k) whose sums one pass over the summands keeps in
// registers: each summand's weights and the loop are then shared by eight
// outputs.
constexpr std::int32_t PAIRS_PER_PASS = 4;

// The sums of outputs k = first .. first + COUNT - 1 and of their mirrors
// n - k, each in its own order, j ascending:
//   cos_sums[k] = cos_weights[j] * cosines[j*k mod n] + cos_sums[k]
//   sin_sums[k] = sin_weights[j] * sines[j*k mod n] + sin_sums[k]
// For k = n/2 both lanes are the same output and hold the same sum.
template <std::int32_t COUNT>
void sum_pass(const Summands& summands, std::int32_t first, RealVector& cos_sums,
              RealVector& sin_sums)
{
    std::array<Lanes, COUNT> cos_sum{};  // +0.0, as the plain sum starts
    std::array<Lanes, COUNT> sin_sum{};
    // 4 * (j*k mod n), the place of the roots in the table, kept by adding 4k.
    std::array<std::size_t, COUNT> place{};
    const std::size_t mask = at(4 * summands.n - 1);
    for (std::int32_t j = 0; j < summands.terms; ++j) {
        const Lanes cos_weight = summands.cos_weights[at(j)];
        const Lanes sin_weight = summands.sin_weights[at(j)];
        for (std::int32_t p = 0; p < COUNT; ++p) {
            const std::size_t slot = at(p);
            cos_sum[slot] = cos_weight * lanes_at(summands, place[slot]) + cos_sum[slot];
            sin_sum[slot] = sin_weight * lanes_at(summands, place[slot] + 2) + sin_sum[slot];
            place[slot] = (place[slot] + at(4 * (first + p))) & mask;
        }
    }
    const std::int32_t n = summands.n;
    for (std::int32_t p = 0; p < COUNT; ++p) {
        const std::int32_t k = first + p;
        cos_sums[at(k)] = cos_sum[at(p)][0];
        sin_sums[at(k)] = sin_sum[at(p)][0];
        cos_sums[at(n - k)] = cos_sum[at(p)][1];
        sin_sums[at(n - k)] = sin_sum[at(p)][1];
    }
}

// sum_pass for every output from 1 to n - 1.
void sum_all(const Summands& summands, RealVector& cos_sums, RealVector& sin_sums)
{
    const std::int32_t last = summands.n / 2;  // with n - 1 .. n/2 as mirrors
    std::int32_t first = 1;
    for (; first + PAIRS_PER_PASS - 1 <= last; first += PAIRS_PER_PASS) {
        sum_pass<PAIRS_PER_PASS>(summands, first, cos_sums, sin_sums);
    }
    for (; first <= last; ++first) {
        sum_pass<1>(summands, first, cos_sums, sin_sums);
    }
}

}  // namespace

void make_unit_roots(std::int32_t n, RealVector& cosines, RealVector& sines)
{
    const double step = TWO_PI_APPROX / static_cast<double>(n);
    double theta = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        correctly_rounded_cos_sin(theta, cosines[at(k)], sines[at(k)]);
        theta = theta + step;
    }
}

void forward_transform(std::int32_t n, const DigitVector& digits, std::int32_t length,
                       const RealVector& cosines, const RealVector& sines, RealVector& spectrum_re,
                       RealVector& spectrum_im)
{
    // The zero digits at the top add nothing, not even the sign of a zero: a
    // sum that starts at +0.0 is never -0.0 (x + -x and +0.0 + -0.0 are
    // +0.0), so adding a product +-0.0 leaves every sum as it is.
    Summands summands;
    summands.terms = length;
    while (summands.terms > 0 && digits[at(summands.terms - 1)] == 0) {
        --summands.terms;
    }
    // Index 0 is the plain digit sum: root 0 is taken as exactly 1 + 0i.
    double digit_sum = 0.0;
    for (std::int32_t j = 0; j < summands.terms; ++j) {
        const auto digit = static_cast<double>(digits[at(j)]);
        digit_sum = digit + digit_sum;
        summands.cos_weights[at(j)] = Lanes{digit, digit};
        summands.sin_weights[at(j)] = Lanes{digit, digit};
    }
    spectrum_re[0] = digit_sum;
    spectrum_im[0] = 0.0;
    mirror_roots(n, cosines, sines, summands);
    sum_all(summands, spectrum_re, spectrum_im);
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
                       RealVector& sin_part, RealVector& coefficients)
{
    // Index 0: root 0 is exactly 1 + 0i, so the sine sum stays 0.
    Summands summands;
    summands.terms = n;
    double sum = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
        sum = sum + y_re[at(j)];
        summands.cos_weights[at(j)] = Lanes{y_re[at(j)], y_re[at(j)]};
        summands.sin_weights[at(j)] = Lanes{y_im[at(j)], y_im[at(j)]};
    }
    cos_part[0] = sum;
    sin_part[0] = 0.0;
    mirror_roots(n, cosines, sines, summands);
    sum_all(summands, cos_part, sin_part);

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
