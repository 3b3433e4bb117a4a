#include "transform/exact_arithmetic.h"
// (first: the floating-point rules cover this whole file)

#include <cstddef>
#include <cstdint>

#include "bignum/big_layout.h"
#include "bignum/big_product.h"
#include "bignum/group_size.h"
#include "bignum/long_fft.h"
#include "bignum/ntt_product.h"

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

// Below three digits a group the FFT's points carry fewer digits than the
// number-theoretic transforms' (18 digits a word and three primes: 6 a
// point) by more than its cheaper butterflies make up for, and twice the
// memory of K = 3.
constexpr int FFT_GROUP_SMALLEST = 3;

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
    for (int group = BIG_GROUP_MAXIMUM; group >= FFT_GROUP_SMALLEST; --group) {
        const BigPlan plan = plan_big_product(digits1, digits2, group);
        if (plan.proved) {
            return plan;
        }
    }
    return plan_ntt_product(digits1, digits2);
}

std::uint64_t big_product_bytes(const BigPlan& plan)
{
    if (plan.method == BigMethod::ntt) {
        return ntt_product_bytes(plan);
    }
    return static_cast<std::uint64_t>(big_layout(plan.log2_length).doubles) * sizeof(double);
}
