// The long FFT and the big-number mode against independent arithmetic: the
// roots against long double cosines and sines, the convolution against the
// schoolbook one in integers (within the a-priori bound), the residues
// against digit-by-digit division, and the choice of the group size.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bignum/big_product.h"
#include "transform/long_fft.h"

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
        make_long_fft_tables(log2_length, re.data(), im.data(), vr.data(), vi.data());
        for (const std::size_t parts : {2U, 3U, 5U}) {
            std::vector<double> pr(count), pi(count), pvr(n / 2 + 1), pvi(n / 2 + 1);
            make_long_fft_weights_start(log2_length, pvr.data(), pvi.data());
            for (std::size_t part = parts; part-- > 0;) {
                make_long_fft_weights_part(log2_length, part, parts, pvr.data(), pvi.data());
            }
            for (std::size_t part = parts; part-- > 0;) {
                make_long_fft_roots_part(log2_length, pvr.data(), pvi.data(), part, parts,
                                         pr.data(), pi.data());
            }
            ASSERT_TRUE(pr == re && pi == im && pvr == vr && pvi == vi)
                << "N = " << n << ", " << parts << " parts";
        }
        for (std::size_t h = 1; h < n; h *= 2) {
            for (std::size_t j = 0; j < h; ++j) {
                double c = 0.0;
                double s = 0.0;
                long_fft_root(re.data(), im.data(), h, j, c, s);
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
    make_long_fft_tables(log2_length, wr.data(), wi.data(), vr.data(), vi.data());
    long_fft_weight(vr.data(), vi.data(), n, 0, n, xr.data(), xi.data());
    long_fft_weight(vr.data(), vi.data(), n, 0, n, yr.data(), yi.data());
    long_fft_forward(wr.data(), wi.data(), log2_length, xr.data(), xi.data());
    long_fft_forward(wr.data(), wi.data(), log2_length, yr.data(), yi.data());
    for (std::size_t k = 0; k < n; ++k) {
        const double r = xr[k] * yr[k] - xi[k] * yi[k];
        const double i = xr[k] * yi[k] + xi[k] * yr[k];
        xr[k] = r / static_cast<double>(n);
        xi[k] = i / static_cast<double>(n);
    }
    long_fft_inverse(wr.data(), wi.data(), log2_length, xr.data(), xi.data());
    long_fft_unweight(vr.data(), vi.data(), n, 0, n, xr.data(), xi.data());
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
        make_long_fft_tables(log2_length, roots.data(), roots.data() + count, wr.data(), wi.data());
        // The weights as the weighting applies them (the second octant by
        // reflection): 1 * w, exactly w.
        std::vector<double> re(n, 1.0), im(n, 0.0);
        long_fft_weight(wr.data(), wi.data(), n, 0, n, re.data(), im.data());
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
        make_long_fft_tables(c.log2_length, wr.data(), wi.data(), vr.data(), vi.data());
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
        long_fft_forward(wr.data(), wi.data(), c.log2_length, re.data(), im.data());
        fold(re);
        fold(im);
        std::vector<double> pr = re;
        std::vector<double> pi = im;
        long_fft_inverse(wr.data(), wi.data(), c.log2_length, re.data(), im.data());
        fold(re);
        fold(im);
        EXPECT_EQ(hash, c.fingerprint) << "N = 2^" << c.log2_length;
        // Each half, then the top level in three parts.
        const std::size_t half = n / 2;
        for (std::size_t h = 0; h < 2; ++h) {
            long_fft_inverse(wr.data(), wi.data(), c.log2_length - 1, pr.data() + h * half,
                             pi.data() + h * half);
        }
        for (std::size_t part = 0; part < 3; ++part) {
            long_fft_inverse_top(wr.data(), wi.data(), c.log2_length, half * part / 3,
                                 half * (part + 1) / 3, pr.data(), pi.data());
        }
        EXPECT_TRUE(std::memcmp(pr.data(), re.data(), n * sizeof(double)) == 0 &&
                    std::memcmp(pi.data(), im.data(), n * sizeof(double)) == 0)
            << "N = 2^" << c.log2_length << " in pieces";
    }
}

TEST(BigProduct, ResiduesAgreeWithLongDivision)
{
    std::mt19937_64 rng(7);
    // Random digits and all nines (every block at its largest), on both
    // sides of each multiple of 18 and of 36 (the two halves).
    std::vector<std::string> texts;
    for (const std::size_t length : {0U,  1U,  8U,  9U,  10U, 17U, 18U, 19U, 27U,   35U,
                                     36U, 37U, 53U, 54U, 55U, 71U, 72U, 73U, 1000U, 1001U}) {
        std::string digits;
        for (std::size_t i = 0; i < length; ++i) {
            digits.push_back(static_cast<char>('0' + rng() % 10));
        }
        texts.push_back(digits);
        texts.emplace_back(length, '9');
    }
    for (const std::string& digits : texts) {
        std::uint32_t residues[4] = {};
        decimal_residues(digits, residues);
        for (std::size_t p = 0; p < 4; ++p) {
            const std::uint32_t prime = CHECK_PRIMES[p];
            std::uint64_t r = 0;
            for (const char c : digits) {
                r = (r * 10 + static_cast<std::uint64_t>(c - '0')) % prime;
            }
            EXPECT_EQ(decimal_residue(digits, prime), r) << digits;
            EXPECT_EQ(residues[p], r) << digits;
        }
    }
}

TEST(BigProduct, LargestProvedGroupSize)
{
    for (const std::size_t digits :
         {1U, 2U, 64U, 1000U, 100000U, 333334U, 1000000U, 10000000U, 100000000U}) {
        const BigPlan plan = plan_largest_proved(digits, digits);
        EXPECT_TRUE(plan.proved) << digits;
        if (plan.group < BIG_GROUP_MAXIMUM) {
            EXPECT_FALSE(plan_big_product(digits, digits, plan.group + 1).proved) << digits;
        }
        EXPECT_GE(plan.groups1 + plan.groups2 - 1 + 1, 2);
        EXPECT_LE(plan.groups1 + plan.groups2 - 1, std::int64_t{2} << plan.log2_length);
    }
    // The figures quoted in the documentation: a million digits each, K = 4
    // and N = 2^18; 10^8 digits each, K = 3 and N = 2^25, the bound just
    // below 1/2.
    const BigPlan million = plan_largest_proved(1000000, 1000000);
    EXPECT_EQ(million.group, 4);
    EXPECT_EQ(million.log2_length, 18);
    const BigPlan limit =
        plan_largest_proved(BIG_OPERAND_DIGIT_CAPACITY, BIG_OPERAND_DIGIT_CAPACITY);
    EXPECT_EQ(limit.group, 3);
    EXPECT_EQ(limit.log2_length, 25);
    EXPECT_GT(limit.bound, 0.4);
    // The limits the explanation quotes: K = 3 is proved up to about
    // 1.04 * 10^8 digits, K = 2 beyond 10^9.
    EXPECT_TRUE(plan_big_product(103800000, 103800000, 3).proved);
    EXPECT_FALSE(plan_big_product(103900000, 103900000, 3).proved);
    EXPECT_TRUE(plan_big_product(1000000000, 1000000000, 2).proved);
}

// The planted fault: one coefficient one larger after rounding, on each
// path (K = 4 and K = 3, one thread and two, the transform split among
// threads from 2^19 points on): the residues disagree, nothing is shown.
TEST(BigProduct, PlantedErrorCaughtByTheCheck)
{
    std::mt19937_64 rng(23);
    const std::size_t digits = 1100000;  // 2^19 points at K = 4 and at K = 3
    for (const int group : {4, 3}) {
        std::string m1, m2;
        for (std::size_t i = 0; i < digits; ++i) {
            m1.push_back(static_cast<char>('1' + rng() % 9));
            m2.push_back(static_cast<char>('1' + rng() % 9));
        }
        for (const int threads : {1, 2}) {
            for (const std::int64_t planted : {std::int64_t{0}, std::int64_t{12345}}) {
                BigPlan plan = plan_big_product(digits, digits, group);
                plan.threads = threads;
                plan.planted_error = planted;
                BigProduct product;
                BigReport report;
                EXPECT_EQ(big_multiply(m1, m2, plan, product, report), BigStatus::residue_mismatch)
                    << digits << " digits, K = " << plan.group << ", " << threads
                    << " threads, coefficient " << planted;
            }
        }
    }
}

TEST(BigProduct, ProductsOfSmallNumbers)
{
    struct Case {
        const char* m1;
        const char* m2;
        const char* product;
    };
    const Case cases[] = {{"", "", "0"},
                          {"", "123", "0"},
                          {"1", "1", "1"},
                          {"12", "34", "408"},
                          {"999", "999", "998001"},
                          {"100000000", "100000000", "10000000000000000"}};
    for (const Case& c : cases) {
        for (int group = BIG_GROUP_MINIMUM; group <= BIG_GROUP_MAXIMUM; ++group) {
            const std::string_view m1 = c.m1;
            const std::string_view m2 = c.m2;
            const BigPlan plan = plan_big_product(m1.size(), m2.size(), group);
            BigProduct product;
            BigReport report;
            const BigStatus status = big_multiply(m1, m2, plan, product, report);
            if (status != BigStatus::exact && status != BigStatus::checked) {
                // Only a size the bound does not prove may fail (10^16 as
                // one coefficient of K = 9 is beyond a double's integers).
                EXPECT_FALSE(plan.proved) << c.m1 << " x " << c.m2 << ", K = " << group;
                continue;
            }
            EXPECT_EQ(status == BigStatus::exact, plan.proved);
            EXPECT_EQ(std::string(product.digits, product.length), c.product)
                << c.m1 << " x " << c.m2;
            release_big_product(product);
        }
    }
}

// All nines squared, d digits each: d - 1 nines, an 8, d - 1 zeros, a 1.
std::string nines_squared(std::size_t d)
{
    return std::string(d - 1, '9') + "8" + std::string(d - 1, '0') + "1";
}

// Threads start at transforms of 2^19 points: at 2^18 a product uses one
// whatever the plan allows, at 2^19 the plan's two; the product is the same.
TEST(BigProduct, TwoThreadsFromTransformsOf2To19PointsOn)
{
    for (const auto& [digits, log2_length] :
         {std::pair<std::size_t, int>{600000, 18}, std::pair<std::size_t, int>{1100000, 19}}) {
        const std::string nines(digits, '9');
        BigPlan plan = plan_big_product(digits, digits, 4);
        ASSERT_EQ(plan.log2_length, log2_length);
        plan.threads = 2;
        BigProduct product;
        BigReport report;
        ASSERT_EQ(big_multiply(nines, nines, plan, product, report), BigStatus::exact);
        EXPECT_EQ(report.threads, log2_length >= 19 ? 2 : 1) << digits << " digits";
        EXPECT_TRUE(std::string_view(product.digits, product.length) == nines_squared(digits))
            << digits << " digits";
        release_big_product(product);
    }
}

// Each check catches its own kind of wrong convolution, and the residues
// are compared even when a plan claims a proof: group sizes the bound does
// not prove, on numbers of one repeated digit, and a fault planted in one
// coefficient.
TEST(BigProduct, EachCheckCatchesAWrongConvolution)
{
    struct Case {
        std::size_t digits;
        char digit;
        int group;
        bool claim_proof;
        std::int64_t planted;  // the coefficient made one larger, -1: none
        BigStatus status;
    };
    const Case cases[] = {
        {200000, '4', 9, false, -1, BigStatus::coefficient_range},
        {600000, '9', 5, false, 1000, BigStatus::residue_mismatch},
        {600000, '9', 5, true, 1000, BigStatus::residue_mismatch},
        {300000, '9', 5, false, -1, BigStatus::checked},
        {300000, '9', 4, false, -1, BigStatus::exact},
    };
    for (const Case& c : cases) {
        const std::string m(c.digits, c.digit);
        BigPlan plan = plan_big_product(c.digits, c.digits, c.group);
        plan.proved = plan.proved || c.claim_proof;
        plan.planted_error = c.planted;
        BigProduct product;
        BigReport report;
        const BigStatus status = big_multiply(m, m, plan, product, report);
        EXPECT_EQ(status, c.status) << c.digits << " times " << c.digit << ", K = " << c.group;
        if (status == BigStatus::exact || status == BigStatus::checked) {
            EXPECT_TRUE(std::string_view(product.digits, product.length) == nines_squared(c.digits))
                << c.digits << " nines, K = " << c.group;
        }
        release_big_product(product);
    }
}

}  // namespace
