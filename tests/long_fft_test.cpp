// The long FFT against independent arithmetic: the roots and weights
// against long double cosines and sines, the convolution against the
// schoolbook one in integers (within the plan's a-priori bound), and the
// bits of its outputs, whole and in the pieces threads run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bignum/big_product.h"
#include "bignum/long_fft.h"

namespace {

// The roots within their stated error (those kept in the table and those
// the transforms turn from them), and both tables made in parts (as threads
// make them, here in reverse order) bit for bit those made at once.
TEST(LongFftRoots, WithinTheirStatedErrorAndTheSameInParts)
{
    const long double two_pi = 6.283185307179586476925286766559L;
    for (int log2_length = 1; log2_length <= 16; ++log2_length) {
        const std::size_t n = std::size_t{1} << log2_length;
        const std::size_t count = long_fft_root_count(log2_length);
        std::vector<double> re(count), im(count), vr(n / 2 + 1), vi(n / 2 + 1);
        const LongFft fft{log2_length, re.data(), im.data(), vr.data(), vi.data()};
        make_long_fft_tables(fft);
        for (const std::size_t parts : {2U, 3U, 5U}) {
            std::vector<double> pr(count), pi(count), pvr(n / 2 + 1), pvi(n / 2 + 1);
            const LongFft in_parts{log2_length, pr.data(), pi.data(), pvr.data(), pvi.data()};
            make_long_fft_weights_start(in_parts);
            for (std::size_t part = parts; part-- > 0;) {
                make_long_fft_weights_part(in_parts, part, parts);
            }
            for (std::size_t part = parts; part-- > 0;) {
                make_long_fft_roots_part(in_parts, part, parts);
            }
            ASSERT_TRUE(pr == re && pi == im && pvr == vr && pvi == vi)
                << "N = " << n << ", " << parts << " parts";
        }
        for (std::size_t h = 1; h < n; h *= 2) {
            for (std::size_t j = 0; j < h; ++j) {
                double c = 0.0;
                double s = 0.0;
                long_fft_root(fft, h, j, c, s);
                const long double angle =
                    two_pi * static_cast<long double>(j) / static_cast<long double>(2 * h);
                const long double dr = c - std::cos(angle);
                const long double di = s - std::sin(angle);
                ASSERT_LE(std::sqrt(dr * dr + di * di), LONG_FFT_ROOT_ERROR)
                    << "N = " << n << ", level " << h << ", j = " << j;
            }
        }
    }
}

// The convolution of x and y (2N entries each, N = 2^log2_length, the
// product's coefficients fewer than 2N) as big_multiply computes it: the
// right-angle convolution of length N, the upper halves as imaginary parts.
std::vector<double> fft_convolution(const std::vector<double>& x, const std::vector<double>& y,
                                    int log2_length)
{
    const std::size_t n = std::size_t{1} << log2_length;
    std::vector<double> wr(long_fft_root_count(log2_length)), wi(long_fft_root_count(log2_length)),
        vr(n / 2 + 1), vi(n / 2 + 1);
    std::vector<double> xr(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<double> xi(x.begin() + static_cast<std::ptrdiff_t>(n), x.end());
    std::vector<double> yr(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<double> yi(y.begin() + static_cast<std::ptrdiff_t>(n), y.end());
    const LongFft fft{log2_length, wr.data(), wi.data(), vr.data(), vi.data()};
    make_long_fft_tables(fft);
    long_fft_weight(fft, 0, n, xr.data(), xi.data());
    long_fft_weight(fft, 0, n, yr.data(), yi.data());
    long_fft_forward(fft, xr.data(), xi.data());
    long_fft_forward(fft, yr.data(), yi.data());
    for (std::size_t k = 0; k < n; ++k) {
        const double r = xr[k] * yr[k] - xi[k] * yi[k];
        const double i = xr[k] * yi[k] + xi[k] * yr[k];
        xr[k] = r / static_cast<double>(n);
        xi[k] = i / static_cast<double>(n);
    }
    long_fft_inverse(fft, xr.data(), xi.data());
    long_fft_unweight(fft, 0, n, xr.data(), xi.data());
    xr.insert(xr.end(), xi.begin(), xi.end());
    return xr;
}

TEST(LongFftWeights, WithinTheRootError)
{
    const long double two_pi = 6.283185307179586476925286766559L;
    for (int log2_length = 1; log2_length <= 16; ++log2_length) {
        const std::size_t n = std::size_t{1} << log2_length;
        const std::size_t count = long_fft_root_count(log2_length);
        std::vector<double> wr(n / 2 + 1), wi(n / 2 + 1), roots(2 * count);
        const LongFft fft{log2_length, roots.data(), roots.data() + count, wr.data(), wi.data()};
        make_long_fft_tables(fft);
        // The weights as the weighting applies them (the second octant by
        // reflection): 1 * w, exactly w.
        std::vector<double> re(n, 1.0), im(n, 0.0);
        long_fft_weight(fft, 0, n, re.data(), im.data());
        for (std::size_t j = 0; j < n; ++j) {
            const long double angle =
                two_pi * static_cast<long double>(j) / static_cast<long double>(4 * n);
            const long double dr = re[j] - std::cos(angle);
            const long double di = im[j] - std::sin(angle);
            ASSERT_LE(std::sqrt(dr * dr + di * di), LONG_FFT_ROOT_ERROR)
                << "N = " << n << ", j = " << j;
        }
    }
}

TEST(LongFft, ConvolutionWithinTheBound)
{
    std::mt19937_64 rng(19);
    for (int log2_length = 1; log2_length <= 11; ++log2_length) {
        for (const int group : {1, 3, 5}) {
            const std::size_t n = std::size_t{1} << log2_length;
            std::int64_t base = 1;
            for (int i = 0; i < group; ++i) {
                base *= 10;
            }
            // N groups each: 2N - 1 coefficients.
            std::vector<double> x(2 * n), y(2 * n);
            std::vector<std::int64_t> xs(n), ys(n);
            for (std::size_t j = 0; j < n; ++j) {
                // Balanced digits; in one of the three runs all of them at
                // the largest size, -10^K / 2: the largest coefficients.
                xs[j] = log2_length % 3 == 0
                            ? -base / 2
                            : static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(base)) -
                                  base / 2;
                ys[j] = log2_length % 3 == 0
                            ? -base / 2
                            : static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(base)) -
                                  base / 2;
                x[j] = static_cast<double>(xs[j]);
                y[j] = static_cast<double>(ys[j]);
            }
            const std::vector<double> z = fft_convolution(x, y, log2_length);
            // n - 1 groups of digits and the one of the top borrow.
            const BigPlan plan = plan_big_product((n - 1) * static_cast<std::size_t>(group),
                                                  (n - 1) * static_cast<std::size_t>(group), group);
            ASSERT_EQ(plan.log2_length, log2_length);
            double largest_distance = 0.0;
            for (std::size_t k = 0; k < 2 * n; ++k) {
                std::int64_t exact = 0;
                for (std::size_t j = 0; j <= k && j < n; ++j) {
                    if (k - j < n) {
                        exact += xs[j] * ys[k - j];
                    }
                }
                largest_distance =
                    std::max(largest_distance, std::abs(z[k] - static_cast<double>(exact)));
            }
            EXPECT_LE(largest_distance, plan.bound) << "N = " << n << ", K = " << group;
            if (plan.proved) {
                EXPECT_LT(largest_distance, 0.5);
            }
        }
    }
}

// The bits of the transforms' outputs, folded into one number per length:
// every butterfly must round as the error bound counts it and as the
// largest distance that -q --explain prints was measured, whatever kernel,
// SIMD width, compiler or optimisation runs it. The fingerprints were taken
// from the plain two-level kernels over whole tables of roots; a change in
// the order or the rounding of any operation changes them. The lengths
// cover the last levels' short blocks (even and odd), the halved levels of
// roots and the levels above the cache. The inverse in pieces, as threads
// run it, gives the same bits as in one piece.
TEST(LongFft, OutputBitsAsTheKernelsAlwaysRounded)
{
    const struct {
        int log2_length;
        std::uint64_t fingerprint;
    } cases[] = {{1, 0x7de8d5f35c011afeU},  {2, 0x79566a8c2904c0efU},  {3, 0xe6be48c108bd85c0U},
                 {6, 0xbba944f879425125U},  {11, 0xe91538d3fe2e1282U}, {12, 0xbf4ea293cad4d873U},
                 {13, 0x41b322d8dd6a4f83U}, {16, 0x80452a5cde83db45U}, {17, 0x4e6473eacbf09127U}};
    for (const auto& c : cases) {
        const std::size_t n = std::size_t{1} << c.log2_length;
        const std::size_t count = long_fft_root_count(c.log2_length);
        std::vector<double> wr(count), wi(count), vr(n / 2 + 1), vi(n / 2 + 1), re(n), im(n);
        const LongFft fft{c.log2_length, wr.data(), wi.data(), vr.data(), vi.data()};
        make_long_fft_tables(fft);
        // Integers below 2^19 in size from a fixed linear congruential
        // sequence.
        std::uint64_t state = 12345;
        for (std::size_t j = 0; j < n; ++j) {
            state = state * 6364136223846793005U + 1442695040888963407U;
            re[j] = static_cast<double>(static_cast<std::int64_t>(state >> 44) - 500000);
            state = state * 6364136223846793005U + 1442695040888963407U;
            im[j] = static_cast<double>(static_cast<std::int64_t>(state >> 44) - 500000);
        }
        // FNV-1a over the bytes of the bits, least significant first.
        std::uint64_t hash = 14695981039346656037U;
        const auto fold = [&hash](const std::vector<double>& values) {
            for (const double x : values) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &x, sizeof bits);
                for (int k = 0; k < 8; ++k) {
                    hash = (hash ^ ((bits >> (8 * k)) & 0xFF)) * 1099511628211U;
                }
            }
        };
        long_fft_forward(fft, re.data(), im.data());
        fold(re);
        fold(im);
        std::vector<double> pr = re;
        std::vector<double> pi = im;
        long_fft_inverse(fft, re.data(), im.data());
        fold(re);
        fold(im);
        EXPECT_EQ(hash, c.fingerprint) << "N = 2^" << c.log2_length;
        // Each half, then the top level in three parts.
        const std::size_t half = n / 2;
        for (std::size_t h = 0; h < 2; ++h) {
            long_fft_inverse_half(fft, pr.data() + h * half, pi.data() + h * half);
        }
        for (std::size_t part = 0; part < 3; ++part) {
            long_fft_inverse_top(fft, half * part / 3, half * (part + 1) / 3, pr.data(), pi.data());
        }
        EXPECT_TRUE(std::memcmp(pr.data(), re.data(), n * sizeof(double)) == 0 &&
                    std::memcmp(pi.data(), im.data(), n * sizeof(double)) == 0)
            << "N = 2^" << c.log2_length << " in pieces";
    }
}

}  // namespace
