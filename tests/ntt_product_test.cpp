// Whole products of the number-theoretic path of -q against a schoolbook
// multiplication of the decimal texts (short operands) and against the
// floating-point FFT's proved products (long ones), at the edges of the
// method: words of 18 digits cut in every way, transform lengths met
// exactly and passed by one, carries across the threads' parts; a fault
// planted in one residue caught by the check; and the 128-bit arithmetic
// the reconstruction rests on.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bignum/big_product.h"
#include "bignum/big_product_internal.h"
#include "bignum/ntt_product.h"
#include "bignum/wide.h"

namespace {

// The product of two decimal texts by the schoolbook method, without
// leading zeros ("0" for zero).
std::string schoolbook(std::string_view a, std::string_view b)
{
    std::vector<std::uint64_t> sum(a.size() + b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            sum[(a.size() - 1 - i) + (b.size() - 1 - j)] +=
                static_cast<std::uint64_t>(a[i] - '0') * static_cast<std::uint64_t>(b[j] - '0');
        }
    }
    std::uint64_t carry = 0;
    for (auto& s : sum) {
        s += carry;
        carry = s / 10;
        s %= 10;
    }
    std::string out;
    for (std::size_t k = sum.size(); k-- > 0;) {
        if (!out.empty() || sum[k] != 0) {
            out.push_back(static_cast<char>('0' + sum[k]));
        }
    }
    return out.empty() ? "0" : out;
}

std::string random_digits(std::mt19937_64& rng, std::size_t count, char least = '0')
{
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        s.push_back(static_cast<char>(
            least + static_cast<char>(rng() % static_cast<unsigned>('9' - least + 1))));
    }
    if (!s.empty() && s[0] == '0') {
        s[0] = '1';
    }
    return s;
}

std::string ntt_product(std::string_view a, std::string_view b, int threads,
                        BigStatus expected = BigStatus::exact)
{
    BigPlan plan = plan_ntt_product(a.size(), b.size());
    plan.threads = threads;
    BigProduct product;
    BigReport report;
    const BigStatus status = big_multiply(a, b, plan, product, report);
    EXPECT_EQ(status, expected) << a.size() << " x " << b.size() << " digits";
    if (status != BigStatus::exact) {
        return "";
    }
    std::string digits(product.digits, product.length);
    release_big_product(product);
    return digits;
}

std::string fft_product(std::string_view a, std::string_view b)
{
    BigPlan plan = plan_largest_proved(a.size(), b.size());
    EXPECT_EQ(plan.method, BigMethod::fft);
    plan.threads = 2;
    BigProduct product;
    BigReport report;
    EXPECT_EQ(big_multiply(a, b, plan, product, report), BigStatus::exact);
    std::string digits(product.digits, product.length);
    release_big_product(product);
    return digits;
}

TEST(NttProduct, ShortOperandsCutIntoWordsEveryWay)
{
    std::mt19937_64 rng(5);
    // Operand lengths around one, two and three words, zero, and products
    // whose coefficients fill a transform exactly (words1 + words2 - 1 = N).
    const std::size_t lengths[] = {0, 1, 2, 17, 18, 19, 35, 36, 37, 53, 54, 55, 72, 90, 145, 300};
    for (const std::size_t n1 : lengths) {
        for (const std::size_t n2 : lengths) {
            const std::string a = random_digits(rng, n1);
            const std::string b = random_digits(rng, n2);
            EXPECT_EQ(ntt_product(a, b, 1), schoolbook(a, b)) << n1 << " x " << n2;
        }
    }
}

TEST(NttProduct, LargestWordsAndPowersOfTen)
{
    struct Case {
        std::string a, b;
    };
    const Case cases[] = {
        {std::string(18, '9'), std::string(18, '9')},
        {std::string(36, '9'), std::string(1, '9')},
        {std::string(1000, '9'), std::string(1000, '9')},
        {"1" + std::string(180, '0'), "1" + std::string(17, '0')},
        {"1" + std::string(400, '0') + "1", std::string(399, '9')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ntt_product(c.a, c.b, 1), schoolbook(c.a, c.b))
            << c.a.size() << " x " << c.b.size();
    }
}

// From 2^17 points on the product runs on two threads, its carries in two
// parts: the same digits as the FFT's proved product, with one thread and
// two, for random digits and for all nines (whose carries run through the
// parts' boundary).
TEST(NttProduct, LongProductsAsTheFftOnOneThreadAndTwo)
{
    std::mt19937_64 rng(7);
    struct Case {
        std::string a, b;
    };
    const Case cases[] = {
        {random_digits(rng, 1200000), random_digits(rng, 1100000)},
        {std::string(1200000, '9'), std::string(1200000, '9')},
        {random_digits(rng, 2400000), random_digits(rng, 5)},
    };
    for (const Case& c : cases) {
        const std::string expected = fft_product(c.a, c.b);
        for (const int threads : {1, 2}) {
            EXPECT_EQ(ntt_product(c.a, c.b, threads), expected)
                << c.a.size() << " x " << c.b.size() << ", " << threads << " threads";
        }
    }
}

// One residue one larger, at the first coefficient, inside, and at the
// start of the second thread's part: the product is wrong and the residue
// check refuses it.
TEST(NttProduct, PlantedFaultCaughtByTheCheck)
{
    std::mt19937_64 rng(11);
    const std::string a = random_digits(rng, 1200000);
    const std::string b = random_digits(rng, 1200000);
    BigPlan plan = plan_ntt_product(a.size(), b.size());
    const auto coefficients = plan.groups1 + plan.groups2 - 1;
    for (const int threads : {1, 2}) {
        plan.threads = threads;
        for (const std::int64_t planted : {std::int64_t{0}, std::int64_t{777}, coefficients / 2}) {
            BigProduct product;
            BigReport report;
            EXPECT_EQ(big_multiply_planted(a, b, plan, planted, product, report),
                      BigStatus::residue_mismatch)
                << threads << " threads, coefficient " << planted;
        }
    }
}

TEST(NttProduct, PlanAndMemory)
{
    // 10^9 digits each: 55,555,556 words, 2^27 points.
    const BigPlan plan = plan_ntt_product(1000000000, 1000000000);
    EXPECT_EQ(plan.method, BigMethod::ntt);
    EXPECT_EQ(plan.groups1, 55555556);
    EXPECT_EQ(plan.log2_length, 27);
    EXPECT_TRUE(plan.proved);
    // Four vectors of 2^27 words and the operands' words: under 16 GiB with
    // the operands' texts.
    EXPECT_LT(ntt_product_bytes(plan), std::uint64_t{6} << 30);
    // Above the FFT's proved range the largest proved plan is this one.
    EXPECT_EQ(plan_largest_proved(200000000, 200000000).method, BigMethod::ntt);
    EXPECT_EQ(plan_largest_proved(100000000, 100000000).method, BigMethod::fft);
}

TEST(WideArithmetic, ProductsAndDivisionsAgainstEachOther)
{
    std::mt19937_64 rng(13);
    const NormalizedDivisor d = normalized_divisor(std::uint64_t{1000000000000000000U} << 4);
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t a = rng();
        std::uint64_t b = rng();
        if (i % 4 == 0) {
            a = ~std::uint64_t{0} - (rng() % 3);
            b = ~std::uint64_t{0} - (rng() % 3);
        }
        const Wide w = multiply_wide_portable(a, b);
        // Checked against the product's halves built another way: the
        // low word wraps, and the high word from 32-bit pieces by long hand.
        EXPECT_EQ(w.low, a * b);
        const Wide n = multiply_wide(a, b);
        EXPECT_EQ(w.high, n.high);
        // (high, low) / d, the high word reduced below d.
        const std::uint64_t high = rng() % d.divisor;
        const std::uint64_t low = rng();
        std::uint64_t r = 0;
        const std::uint64_t q = divide_wide(high, low, d, r);
        // q d + r == (high, low) and r < d.
        const Wide back = add_wide(multiply_wide_portable(q, d.divisor), Wide{0, r});
        EXPECT_EQ(back.high, high);
        EXPECT_EQ(back.low, low);
        EXPECT_LT(r, d.divisor);
    }
}

}  // namespace
