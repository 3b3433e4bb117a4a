// Proof that every coefficient the program computes rounds to the exact
// digit convolution, for every pair of operands and every transform size N
// from 4 to 128: a worst-case bound over all digit choices of
// |R[k] - c[k]|, where R[k] is the coefficient the kernel computes in
// double arithmetic and c[k] = sum_{a+b=k} d1_a d2_b, must stay below 1/2.
// Prints the bound for each N and fails if it does not hold.
//
// Only both padded lengths L = N/2 need checking: an operand of a shorter
// padded length L' is the same computation with zero digits from L' to
// N/2 - 1, bit for bit, since the forward transform's sums start at +0.0,
// are never -0.0, and so do not change when a product +-0.0 is added
// (tests/transform_order_test.cpp checks this against the plain loops). A
// zero digit lies in 0..9 like any other, so the bound below covers it.
//
// The bound has two shares.
//
// The roots. With the program's own double table w_m = C_m + i S_m
// (make_unit_roots), but exact arithmetic after it, the coefficient is
// bilinear in the digits:
//   R*[k] = sum_{a,b < L} d1_a d2_b K_k(a, b),
//   K_k(a, b) = (1/N) sum_{j < N} Re(w_{aj} w_{bj} conj(w_{jk})),
// indices mod N (the forward transform is X[j] = sum_a d_a w_{aj}, the
// product X1[j] X2[j], the inverse (1/N) sum_j Re(P[j] conj(w_{jk})), its
// cosine part C P_re plus its sine part S P_im). With exact roots of unity
// K_k(a, b) would be 1 for a + b = k and 0 otherwise (a + b <= N - 2 never
// wraps around); the approximate turn 6.28318 makes it differ by
// E_k(a, b) = K_k(a, b) - [a + b = k]. Digits lie in 0..9, so
//   |R*[k] - c[k]| <= 81 sum_{a,b} |E_k(a, b)|.
// K is computed here in double arithmetic, whose error is bounded below
// (computation_margin), so the verdict is the same on every platform.
//
// Rounding. The kernel rounds every product and sum to double
// (u = 2^-53, gamma_n = n u / (1 - n u); |C|, |S| <= 1). With
// M = 9L (1 + gamma_L) bounding every spectrum component:
// - a forward sum of L terms is off by at most D = gamma_L 9L (the
//   dot-product bound gamma_L sum |d_a C|);
// - a product component X1_re X2_re - X1_im X2_im is off by at most
//   E_P = 4 D M (from the spectra) + gamma_2 2 M^2 (its own three
//   roundings), and is at most P = 2 M^2 (1 + gamma_2) in magnitude;
// - an inverse part of N terms is off by at most N (gamma_N P + E_P),
//   and the sum of both parts adds u 2N P (1 + gamma_N); the division by
//   N (a power of two) is exact but in the subnormal range (2^-1075).
// Together |R[k] - R*[k]| <= 2 (gamma_N P + E_P) + 2 u P (1 + gamma_N)
// + 2^-1075.
//
// The same for the FFT (--fft, src/transform/fft.h). With the table's roots
// and exact arithmetic the FFT too is a fixed bilinear map of the digits,
// only another one: the forward FFT is linear, X[j] = sum_a d_a A_{ja}, and
// the inverse with its division by N is real-linear, R*[k] = sum_j (C_{kj}
// P_re[j] + S_{kj} P_im[j]), so
//   K_k(a, b) = sum_j (C_{kj} Re(A_{ja} A_{jb}) + S_{kj} Im(A_{ja} A_{jb})),
// bounded as above, 81 sum_{a,b} |K_k(a, b) - [a + b = k]|. A, C and S are
// the FFT's own results for unit vectors: a unit input meets a zero at every
// butterfly (adding or subtracting zero is exact), so each entry is a chain
// of log2 N rounded products by table roots (fft_roots_margin). The
// rounding of the FFT on real digits is bounded stage by stage
// (fft_rounding_bound).

// First: the reference loops below must round as the kernel does, whatever
// flags a build adds after the project's.
#include "transform/exact_arithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "digits/digits.h"
#include "test_support.h"
#include "transform/fft.h"
#include "transform/transform.h"

namespace {

constexpr double UNIT_ROUNDOFF = 0x1p-53;
constexpr double LARGEST_DIGIT = 9.0;

double gamma(double n)
{
    return n * UNIT_ROUNDOFF / (1.0 - n * UNIT_ROUNDOFF);
}

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

// The rounding share: the error of the kernel's double operations.
double rounding_bound(std::int32_t n)
{
    const double size = static_cast<double>(n);
    const double length = size / 2;
    const double spectrum = LARGEST_DIGIT * length * (1.0 + gamma(length));
    const double spectrum_error = gamma(length) * LARGEST_DIGIT * length;
    const double product = 2.0 * spectrum * spectrum * (1.0 + gamma(2));
    const double product_error =
        4.0 * spectrum_error * spectrum + gamma(2) * 2.0 * spectrum * spectrum;
    return 2.0 * (gamma(size) * product + product_error) +
           2.0 * UNIT_ROUNDOFF * product * (1.0 + gamma(size)) + 0x1p-1074;
}

// The error of the computed sum_{a,b} |E_k(a, b)| below, as a bound on the
// true sum. Every table entry lies in [-1, 1]. Each term
// t_j = Re(w w' conj(w'')) is two rounded two-term products (error at most
// gamma_2 * 2 each, magnitude at most 2(1 + gamma_2)) and one more
// (gamma_2 * 4(1 + gamma_2) plus the 4 gamma_2 passed on): at most 9 gamma_2
// off and 5 in magnitude. A sum of N of them is off by at most
// N (5 gamma_N + 9 gamma_2), divided by N exactly (2^-1074 if subnormal);
// subtracting 1 where a + b = k is exact by Sterbenz's lemma while K lies
// in [1/2, 2], and off by at most u |E| <= 8u otherwise (|K| <= 5). The sum
// of at most L^2 magnitudes (doubling is exact) is off by at most
// gamma_{L^2} of its exact value, so by 2 gamma_{L^2} of the computed one.
double computation_margin(std::int32_t n, double computed_sum)
{
    const double size = static_cast<double>(n);
    const double entries = (size / 2) * (size / 2);
    const double entry_error = 5.0 * gamma(size) + 9.0 * gamma(2) + 8.0 * UNIT_ROUNDOFF + 0x1p-1074;
    return entries * entry_error + 2.0 * gamma(entries) * computed_sum;
}

struct Bound {
    double roots;     // the roots' share with its computation margin, worst k
    double rounding;  // the rounding share
    std::int32_t worst_k;
};

// The roots' share for every k, from the program's own root table.
Bound coefficient_bound(std::int32_t n)
{
    UnitRootTable table{};
    make_unit_roots(n, TWO_PI_APPROX, table.cosines, table.sines);
    const std::int32_t length = n / 2;
    const std::size_t count = at(length);

    // w_{aj} for every a < L and j < N, and conj(w_{jk}) for every j, k.
    std::vector<double> re(count * at(n));
    std::vector<double> im(count * at(n));
    for (std::int32_t a = 0; a < length; ++a) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::size_t m = at((a * j) % n);
            re[at(a) * at(n) + at(j)] = table.cosines[m];
            im[at(a) * at(n) + at(j)] = table.sines[m];
        }
    }

    Bound bound{0.0, rounding_bound(n), 0};
    std::vector<double> pair_re(at(n));
    std::vector<double> pair_im(at(n));
    for (std::int32_t k = 0; k < n; ++k) {
        double sum = 0.0;  // sum_{a,b} |E_k(a, b)|
        for (std::int32_t a = 0; a < length; ++a) {
            for (std::int32_t b = a; b < length; ++b) {
                // K_k(a, b) = K_k(b, a): the off-diagonal entries count twice.
                double kernel = 0.0;
                for (std::int32_t j = 0; j < n; ++j) {
                    const std::size_t x = at(a) * at(n) + at(j);
                    const std::size_t y = at(b) * at(n) + at(j);
                    const std::size_t m = at((j * k) % n);
                    const double product_re = re[x] * re[y] - im[x] * im[y];
                    const double product_im = re[x] * im[y] + im[x] * re[y];
                    kernel = kernel + (product_re * table.cosines[m] + product_im * table.sines[m]);
                }
                kernel = kernel / static_cast<double>(n);
                const double deviation = a + b == k ? kernel - 1.0 : kernel;
                sum = sum + (a == b ? 1.0 : 2.0) * std::fabs(deviation);
            }
        }
        const double roots = LARGEST_DIGIT * LARGEST_DIGIT * (sum + computation_margin(n, sum));
        if (roots > bound.roots) {
            bound.roots = roots;
            bound.worst_k = k;
        }
    }
    return bound;
}

// Every table root w = C + i S has |w| <= 1 + u: C and S are within u |C|
// and u |S| of the cosine and sine of one angle. A product z w rounds each
// part once after two rounded products, c a - s b off by at most
// gamma_2 (|c a| + |s b|) <= gamma_2 |z| |w| (Cauchy-Schwarz), so the
// complex product is off by at most sqrt(2) gamma_2 |z| |w| <= 2 gamma_2 |z| |w|.
constexpr double ROOT_MODULUS = 1.0 + UNIT_ROUNDOFF;

double product_error_factor()
{
    return 2.0 * gamma(2);
}

std::int32_t log2_of(std::int32_t n)
{
    std::int32_t levels = 0;
    while ((std::int32_t{1} << levels) < n) {
        ++levels;
    }
    return levels;
}

// An FFT's bounds after its stages: the exact values (table roots, exact
// arithmetic) lie within magnitude, the computed ones within error of them.
struct StageBound {
    double magnitude;
    double error;
};

// The stages of one FFT on inputs within input.magnitude, each off by at
// most input.error, of which `nonzero` of every 2^s-sized sub-transform's
// inputs can be non-zero after stage s (nonzero(s)). A butterfly forms
// t = w y (off by at most omega e + 2 gamma_2 omega (M + e) from the exact
// w y) and x +- t, rounded per part, so off by at most u |x +- t| more.
template <typename NonZero>
StageBound fft_stages(std::int32_t n, StageBound input, NonZero nonzero)
{
    const double mu = product_error_factor();
    double error = input.error;
    double magnitude = input.magnitude;
    double root_power = 1.0;
    for (std::int32_t stage = 1; (std::int32_t{1} << stage) <= n; ++stage) {
        root_power *= ROOT_MODULUS;
        const double next_magnitude = input.magnitude * nonzero(stage) * root_power;
        const double product_error = ROOT_MODULUS * error + mu * ROOT_MODULUS * (magnitude + error);
        const double combined = error + product_error;
        error = combined + UNIT_ROUNDOFF * (next_magnitude + combined);
        magnitude = next_magnitude;
    }
    // The roundings of these few bounds, relative 2^-53 each, are covered
    // by the final factor 1 + 2^-40 of main.
    return {magnitude, error};
}

// The rounding share of the FFT: forward FFTs of N/2 digits up to 9 padded
// with zeros (after stage s a sub-transform of size 2^s has 2^(s-1) digits
// among its inputs), the spectra's product, then two inverse FFTs of N
// inputs each, their sum and its division by N.
double fft_rounding_bound(std::int32_t n)
{
    const double mu = product_error_factor();
    const StageBound spectrum = fft_stages(n, {LARGEST_DIGIT, 0.0}, [](std::int32_t stage) {
        return static_cast<double>(std::int32_t{1} << (stage - 1));
    });
    const double m = spectrum.magnitude;
    const double e = spectrum.error;
    const StageBound product{m * m, 2.0 * e * m + e * e + mu * (m + e) * (m + e)};
    const StageBound part = fft_stages(n, product, [](std::int32_t stage) {
        return static_cast<double>(std::int32_t{1} << stage);
    });
    const double sum_error = 2.0 * part.error + UNIT_ROUNDOFF * 2.0 * (part.magnitude + part.error);
    return sum_error / static_cast<double>(n) + 0x1p-1074;
}

// The roots' share of the FFT, from the FFT's own results for unit vectors.
Bound fft_coefficient_bound(std::int32_t n)
{
    UnitRootTable table{};
    make_unit_roots(n, TWO_PI_APPROX, table.cosines, table.sines);
    const std::int32_t length = n / 2;
    const std::size_t size = at(n);

    // Column a of A: the forward FFT of digit vector e_a.
    std::vector<double> a_re(at(length) * size);
    std::vector<double> a_im(at(length) * size);
    for (std::int32_t a = 0; a < length; ++a) {
        DigitVector unit{};
        unit[at(a)] = 1;
        RealVector re{};
        RealVector im{};
        fft_forward_transform(n, unit, length, table.cosines, table.sines, re, im);
        for (std::int32_t j = 0; j < n; ++j) {
            a_re[at(a) * size + at(j)] = re[at(j)];
            a_im[at(a) * size + at(j)] = im[at(j)];
        }
    }
    // Column j of C and of S: the inverse FFT of e_j as real part and as
    // imaginary part.
    std::vector<double> c(size * size);  // c[k * n + j] = C_{kj}
    std::vector<double> s(size * size);
    for (std::int32_t j = 0; j < n; ++j) {
        RealVector unit{};
        const RealVector zero{};
        RealVector cos_part{};
        RealVector sin_part{};
        RealVector coefficients{};
        unit[at(j)] = 1.0;
        fft_inverse_transform(n, table.cosines, table.sines, unit, zero, cos_part, sin_part,
                              coefficients);
        for (std::int32_t k = 0; k < n; ++k) {
            c[at(k) * size + at(j)] = cos_part[at(k)];
        }
        fft_inverse_transform(n, table.cosines, table.sines, zero, unit, cos_part, sin_part,
                              coefficients);
        for (std::int32_t k = 0; k < n; ++k) {
            s[at(k) * size + at(j)] = sin_part[at(k)];
        }
    }

    // Each entry of A, and N times each (C, S) pair, is a chain of log2 N
    // rounded products by roots: exact within omega^l, computed within
    // R = (omega (1 + mu))^l and off by at most alpha = R - 1 (the division
    // by N is exact, as no entry comes near the subnormal range).
    const double mu = product_error_factor();
    double chain = 1.0;
    for (std::int32_t level = 0; level < log2_of(n); ++level) {
        chain *= ROOT_MODULUS * (1.0 + mu);
    }
    const double alpha = chain - 1.0;
    const double size_d = static_cast<double>(n);
    // A term C Re(p) + S Im(p), p = A_{ja} A_{jb} rounded (off by at most
    // 2 alpha R + mu R^2 from the exact product), formed with three
    // roundings (gamma_2 |(C, S)| |p|): off by at most term_error / N, and
    // at most term_size / N in magnitude. N terms summed: N term_error / N
    // plus gamma_N N term_size / N; subtracting 1 adds at most
    // u (term_size + 1).
    const double p_size = chain * chain * (1.0 + mu);
    const double term_error = alpha * p_size + chain * (2.0 * alpha * chain + mu * chain * chain) +
                              gamma(2) * chain * p_size;
    const double term_size = chain * p_size * (1.0 + gamma(2));
    const double entry_error =
        term_error + gamma(size_d) * term_size + UNIT_ROUNDOFF * (term_size + 1.0) + 0x1p-1074;
    const double entries = static_cast<double>(length) * static_cast<double>(length);

    Bound bound{0.0, fft_rounding_bound(n), 0};
    for (std::int32_t k = 0; k < n; ++k) {
        double sum = 0.0;  // sum_{a,b} |K_k(a, b) - [a + b = k]|
        for (std::int32_t a = 0; a < length; ++a) {
            for (std::int32_t b = a; b < length; ++b) {
                // Symmetric in a and b: the rounded complex product is.
                double kernel = 0.0;
                for (std::int32_t j = 0; j < n; ++j) {
                    const std::size_t x = at(a) * size + at(j);
                    const std::size_t y = at(b) * size + at(j);
                    const double product_re = a_re[x] * a_re[y] - a_im[x] * a_im[y];
                    const double product_im = a_re[x] * a_im[y] + a_im[x] * a_re[y];
                    const std::size_t kj = at(k) * size + at(j);
                    kernel = kernel + (c[kj] * product_re + s[kj] * product_im);
                }
                const double deviation = a + b == k ? kernel - 1.0 : kernel;
                sum = sum + (a == b ? 1.0 : 2.0) * std::fabs(deviation);
            }
        }
        const double margin = entries * entry_error + 2.0 * gamma(entries) * sum;
        const double roots = LARGEST_DIGIT * LARGEST_DIGIT * (sum + margin);
        if (roots > bound.roots) {
            bound.roots = roots;
            bound.worst_k = k;
        }
    }
    return bound;
}

// A check of the derivation itself on real runs: the kernel's coefficients
// for operands of N/2 nines and for random digits never come closer to the
// bound than it allows.
bool runs_within(std::int32_t n, double bound, bool fft)
{
    const std::int32_t length = n / 2;
    std::uint32_t state = 2026U + static_cast<std::uint32_t>(n);
    for (std::int32_t trial = 0; trial < 4; ++trial) {
        DigitVector first{};
        DigitVector second{};
        for (std::int32_t j = 0; j < length; ++j) {
            state = state * 1'664'525U + 1'013'904'223U;
            first[at(j)] = trial == 0 ? 9 : static_cast<std::int32_t>((state >> 16) % 10);
            state = state * 1'664'525U + 1'013'904'223U;
            second[at(j)] = trial == 0 ? 9 : static_cast<std::int32_t>((state >> 16) % 10);
        }
        UnitRootTable roots{};
        Spectrum x{};
        Spectrum y{};
        Spectrum product{};
        RealVector cos_part{};
        RealVector sin_part{};
        RealVector coefficients{};
        make_unit_roots(n, TWO_PI_APPROX, roots.cosines, roots.sines);
        if (fft) {
            fft_forward_transform(n, first, length, roots.cosines, roots.sines, x.re, x.im);
            fft_forward_transform(n, second, length, roots.cosines, roots.sines, y.re, y.im);
        } else {
            forward_transform(n, first, length, roots.cosines, roots.sines, x.re, x.im,
                              test_scratch());
            forward_transform(n, second, length, roots.cosines, roots.sines, y.re, y.im,
                              test_scratch());
        }
        multiply_spectra(n, x.re, x.im, y.re, y.im, product.re, product.im);
        if (fft) {
            fft_inverse_transform(n, roots.cosines, roots.sines, product.re, product.im, cos_part,
                                  sin_part, coefficients);
        } else {
            inverse_transform(n, roots.cosines, roots.sines, product.re, product.im, cos_part,
                              sin_part, coefficients, test_scratch());
        }
        for (std::int32_t k = 0; k < n; ++k) {
            std::int64_t exact = 0;
            for (std::int32_t a = std::max(0, k - length + 1); a <= std::min(k, length - 1); ++a) {
                exact += std::int64_t{first[at(a)]} * second[at(k - a)];
            }
            const double error = std::fabs(coefficients[at(k)] - static_cast<double>(exact));
            if (!(error <= bound)) {
                std::printf("N = %d, k = %d: a run is off by %.3e, beyond the bound %.3e\n", n, k,
                            error, bound);
                return false;
            }
        }
    }
    return true;
}

// Prints the table of one transform's bounds and checks them; true if all
// stay below 1/2 and every run keeps within them.
bool bounds_hold(bool fft)
{
    std::printf("%s: worst |R[k] - c[k]| over all digits, operands of N/2 digits (turn 6.28318):\n",
                fft ? "FFT (--fft)" : "direct sums");
    std::puts("    N  roots part    rounding part  bound        margin to 1/2");
    bool holds = true;
    for (std::int32_t n = 4; n <= 128; n *= 2) {
        const Bound bound = fft ? fft_coefficient_bound(n) : coefficient_bound(n);
        // The few roundings of the bound itself, each relative 2^-53, stay
        // well inside a factor 1 + 2^-40.
        const double total = (bound.roots + bound.rounding) * (1.0 + 0x1p-40);
        std::printf("%5d  %.6e  %.6e   %.6e  %.6f  (k = %d)\n", n, bound.roots, bound.rounding,
                    total, 0.5 - total, bound.worst_k);
        holds = holds && total < 0.5 && runs_within(n, total, fft);
    }
    return holds;
}

}  // namespace

int main()
{
    const bool direct = bounds_hold(false);
    const bool fast = bounds_hold(true);
    if (!direct || !fast) {
        std::puts("FAILED: the bound does not prove that every coefficient rounds exactly");
        return 1;
    }
    std::puts(
        "every coefficient rounds to the exact convolution for every N up to 128, "
        "by the direct sums and by the FFT");
    return 0;
}
