// The product as a pass over pieces of the long operand against the whole
// product of big_multiply and against GMP (tests/gmp_multiply.c, the oracle
// of quiet.products, run as a program when the build found GMP): every
// piece length from 1 to 50 digits, zero runs inside and across piece
// boundaries, pieces that are all zeros or start with zeros, carries that
// run through the whole output; the status of a failing or merely checked
// piece product passed on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bignum/big_product.h"
#include "bignum/piece_product.h"

namespace {

// The whole product in memory, the reference the pieces must add up to.
std::string whole_product(const std::string& a, const std::string& b)
{
    const std::string_view m1 =
        std::string_view(a).substr(std::min(a.find_first_not_of('0'), a.size()));
    const std::string_view m2 =
        std::string_view(b).substr(std::min(b.find_first_not_of('0'), b.size()));
    BigProduct product;
    BigReport report;
    const BigStatus status =
        big_multiply(m1, m2, plan_largest_proved(m1.size(), m2.size()), product, report);
    EXPECT_EQ(status, BigStatus::exact);
    std::string digits(product.digits, product.length);
    release_big_product(product);
    return digits;
}

// GMP's product through the oracle program; empty when the build has none.
std::string gmp_product(const std::string& a, const std::string& b)
{
#ifdef DFTMUL_GMP_ORACLE
    const std::string input = ::testing::TempDir() + "piece_product_operands.txt";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot write " << input;
        return {};
    }
    // The oracle reads "0..." and "" alike as words: an empty operand is 0.
    const std::string words = (a.empty() ? "0" : a) + " " + (b.empty() ? "0" : b) + "\n";
    std::fwrite(words.data(), 1, words.size(), file);
    std::fclose(file);
    const std::string command = std::string("'") + DFTMUL_GMP_ORACLE + "' < '" + input + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    char block[4096];
    for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) {
        output.append(block, got);
    }
    EXPECT_EQ(pclose(pipe), 0);
    std::remove(input.c_str());
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
#else
    (void)a;
    (void)b;
    return {};
#endif
}

std::string piece_product(const std::string& a, const std::string& b, std::size_t piece, int group,
                          BigStatus& status)
{
    std::string out(a.size() + b.size() + 1, '?');
    std::size_t length = 99;
    status = piece_multiply(a, b, piece, group, 1, out.data(), out.size(), length);
    return out.substr(0, length);
}

// Random digits with runs of zeros of 1 to 60 digits every 40 to 140
// digits, so that runs start, end and lie whole inside pieces of every
// length from 1 to 50.
std::string digits_with_zero_runs(std::size_t length, std::mt19937_64& rng)
{
    std::string digits(1, static_cast<char>('1' + rng() % 9));
    while (digits.size() < length) {
        const auto plain = static_cast<std::size_t>(40 + rng() % 100);
        for (std::size_t i = 0; i < plain && digits.size() < length; ++i) {
            digits.push_back(static_cast<char>('0' + rng() % 10));
        }
        digits.append(std::min(static_cast<std::size_t>(1 + rng() % 60), length - digits.size()),
                      '0');
    }
    return digits;
}

TEST(PieceProduct, EveryPieceLengthAddsUpToTheWholeProductAndGmps)
{
    std::mt19937_64 rng(41);
    const std::vector<std::pair<std::string, std::string>> operands = {
        {digits_with_zero_runs(3000, rng), digits_with_zero_runs(2000, rng)},
        {digits_with_zero_runs(1777, rng), digits_with_zero_runs(13, rng)},
        {digits_with_zero_runs(200, rng), digits_with_zero_runs(2500, rng)},
        // Every piece but the top one all zeros.
        {"7" + std::string(1999, '0'), digits_with_zero_runs(300, rng)},
        // Carries through every digit of the output, a piece's product
        // touching the top digit.
        {std::string(2000, '9'), std::string(1000, '9')},
        // Leading zeros in both operands, a factor of one digit.
        {"000" + digits_with_zero_runs(500, rng), "0009"},
        {"1", digits_with_zero_runs(100, rng)},
        // Zeros: nothing to add, and "0" as the product.
        {digits_with_zero_runs(500, rng), ""},
        {std::string(70, '0'), digits_with_zero_runs(100, rng)},
        {"", ""},
    };
    for (const auto& [a, b] : operands) {
        const std::string expected = whole_product(a, b);
        const std::string gmp = gmp_product(a, b);
        if (!gmp.empty()) {
            ASSERT_EQ(expected, gmp) << a.size() << " x " << b.size() << " digits";
        }
        for (std::size_t piece = 1; piece <= 50; ++piece) {
            BigStatus status = BigStatus::too_long;
            const std::string product = piece_product(a, b, piece, 0, status);
            ASSERT_EQ(status, BigStatus::exact)
                << a.size() << " x " << b.size() << " digits, pieces of " << piece;
            ASSERT_EQ(product, expected)
                << a.size() << " x " << b.size() << " digits, pieces of " << piece;
        }
        // One piece for all of it (0 asks for that), and pieces longer
        // than the operand.
        for (const std::size_t piece :
             {std::size_t{0}, a.size(), a.size() + 1, std::size_t{1} << 30}) {
            BigStatus status = BigStatus::too_long;
            EXPECT_EQ(piece_product(a, b, piece, 0, status), expected) << "pieces of " << piece;
            EXPECT_EQ(status, BigStatus::exact);
        }
    }
}

// A piece product that fails its check fails the whole product with its
// own status and no digits; one that only passes the residue check makes
// the whole product checked, not exact; too little room is refused before
// anything is computed.
TEST(PieceProduct, StatusOfThePiecesPassedOn)
{
    struct Case {
        std::string a;
        std::string b;
        std::size_t piece;
        int group;
        std::size_t room;  // bytes of out, 0: as many as both operands' digits
        BigStatus status;
    };
    const Case cases[] = {
        // 200,000 fours at K = 9: coefficients beyond 2^50 in the first piece.
        {std::string(400000, '4'), std::string(200000, '4'), 200000, 9, 0,
         BigStatus::coefficient_range},
        // K = 5 is not proved for pieces this long, the residues agree.
        {std::string(600000, '9'), std::string(300000, '9'), 300000, 5, 0, BigStatus::checked},
        {"12", "34", 1, 0, 3, BigStatus::too_long},
        {"", "", 1, 0, 0, BigStatus::too_long},
        {"12", "34", 1, 0, 4, BigStatus::exact},
    };
    for (const Case& c : cases) {
        const std::size_t room = c.room != 0 ? c.room : c.a.size() + c.b.size();
        std::string out(room + 1, '?');
        std::size_t length = 99;
        const BigStatus status =
            piece_multiply(c.a, c.b, c.piece, c.group, 2, out.data(), room, length);
        EXPECT_EQ(status, c.status) << c.a.size() << " x " << c.b.size() << ", K = " << c.group;
        if (status == BigStatus::exact || status == BigStatus::checked) {
            EXPECT_EQ(out.substr(0, length), whole_product(c.a, c.b));
        } else {
            EXPECT_EQ(length, 0U);
        }
        EXPECT_EQ(out[room], '?') << "written past the room";
    }
}

}  // namespace
