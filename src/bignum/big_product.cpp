#include "transform/exact_arithmetic.h"
// (first: the floating-point rules cover this whole file)

#include "bignum/big_product.h"

#include <cstdlib>

#include "system/large_memory.h"
#include "system/system_calls.h"
#include "transform/long_fft.h"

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

// Coefficients are converted to integers only below 2^52, where a double's
// distance to the nearest integer is computed exactly.
constexpr double LARGEST_COEFFICIENT = 0x1p52;

// The seconds from start to now; start becomes now.
double seconds_since(double& start)
{
    const double now = system_seconds();
    const double seconds = now - start;
    start = now;
    return seconds;
}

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

std::uint64_t power_of_ten(int exponent)
{
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

// The group vector of a decimal text, least significant group first, in
// doubles, zero up to length.
void group_digits(std::string_view digits, int group, std::size_t length, double* re, double* im)
{
    const auto k = static_cast<std::size_t>(group);
    std::size_t end = digits.size();
    std::size_t g = 0;
    while (end > 0) {
        const std::size_t begin = end > k ? end - k : 0;
        std::uint32_t value = 0;
        for (std::size_t i = begin; i < end; ++i) {
            value = value * 10 + static_cast<std::uint32_t>(digits[i] - '0');
        }
        re[g++] = static_cast<double>(value);
        end = begin;
    }
    for (; g < length; ++g) {
        re[g] = 0.0;
    }
    for (std::size_t i = 0; i < length; ++i) {
        im[i] = 0.0;
    }
}

// (xr + i xi)(yr + i yi) / N, the division exact (a power of two).
void multiply_spectra(const double* __restrict yr, const double* __restrict yi, std::size_t length,
                      double* __restrict xr, double* __restrict xi)
{
    const double scale = 1.0 / static_cast<double>(length);
    for (std::size_t k = 0; k < length; ++k) {
        const double r = xr[k] * yr[k] - xi[k] * yi[k];
        const double i = xr[k] * yi[k] + xi[k] * yr[k];
        xr[k] = r * scale;
        xi[k] = i * scale;
    }
}

// Writes the decimal digits of the group values (least significant first,
// base 10^group), without leading zeros; at least "0".
std::size_t write_decimal(const std::uint32_t* values, std::size_t count, int group, char* out)
{
    while (count > 1 && values[count - 1] == 0) {
        --count;
    }
    std::size_t used = 0;
    // The top group without leading zeros.
    char top[16];
    std::size_t top_length = 0;
    std::uint32_t value = values[count - 1];
    do {
        top[top_length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (top_length > 0) {
        out[used++] = top[--top_length];
    }
    const auto k = static_cast<std::size_t>(group);
    for (std::size_t g = count - 1; g-- > 0;) {
        value = values[g];
        for (std::size_t i = k; i-- > 0;) {
            out[used + i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        used += k;
    }
    return used;
}

}  // namespace

BigPlan plan_big_product(std::size_t digits1, std::size_t digits2, int group)
{
    // Zero has no significant digit; its vector is one zero entry.
    digits1 = digits1 == 0 ? 1 : digits1;
    digits2 = digits2 == 0 ? 1 : digits2;
    BigPlan plan;
    plan.group = group;
    const auto k = static_cast<std::size_t>(group);
    plan.groups1 = static_cast<std::int64_t>((digits1 + k - 1) / k);
    plan.groups2 = static_cast<std::int64_t>((digits2 + k - 1) / k);
    plan.log2_length = 1;
    while ((std::int64_t{1} << plan.log2_length) < plan.groups1 + plan.groups2 - 1) {
        ++plan.log2_length;
    }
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
    // division by N exact. Vectorised or not, each operation is one IEEE
    // double operation, rounded once.
    //
    // Entries are below 10^K, so |x| <= (10^K - 1) sqrt(groups1). With
    // S = 3n u + (3n+1) sqrt(5) u + 3n beta, 1 + t <= e^t bounds the product
    // of powers by e^S, and e^S - 1 <= S + S^2 for S <= 1.
    const double n = plan.log2_length;
    const double s = 3.0 * n * UNIT_ROUNDOFF + (3.0 * n + 1.0) * SQRT5_UP * UNIT_ROUNDOFF +
                     3.0 * n * LONG_FFT_ROOT_ERROR;
    const auto largest = static_cast<double>(power_of_ten(group) - 1);
    const auto norms = static_cast<double>(square_root_up(
        static_cast<std::uint64_t>(plan.groups1) * static_cast<std::uint64_t>(plan.groups2)));
    plan.bound = largest * largest * norms * (s + s * s) * EVALUATION_CUSHION;
    plan.proved = plan.bound < 0.5;
    return plan;
}

BigPlan plan_largest_proved(std::size_t digits1, std::size_t digits2)
{
    for (int group = BIG_GROUP_MAXIMUM; group > BIG_GROUP_MINIMUM; --group) {
        const BigPlan plan = plan_big_product(digits1, digits2, group);
        if (plan.proved) {
            return plan;
        }
    }
    return plan_big_product(digits1, digits2, BIG_GROUP_MINIMUM);
}

std::size_t big_product_capacity(const BigPlan& plan)
{
    return static_cast<std::size_t>(plan.groups1 + plan.groups2) *
               static_cast<std::size_t>(plan.group) +
           1;
}

std::uint32_t decimal_residue(std::string_view digits, std::uint32_t prime)
{
    // r < prime < 2^31 and a block below 10^9: r * 10^9 + block < 2^61.
    std::uint64_t r = 0;
    std::size_t i = 0;
    const std::size_t head = digits.size() % 9;
    for (; i < head; ++i) {
        r = r * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    }
    for (; i < digits.size(); i += 9) {
        std::uint64_t block = 0;
        for (std::size_t j = 0; j < 9; ++j) {
            block = block * 10 + static_cast<std::uint64_t>(digits[i + j] - '0');
        }
        r = (r * 1000000000U + block) % prime;
    }
    return static_cast<std::uint32_t>(r % prime);
}

namespace {

// big_multiply in memory of six vectors of N doubles: both operands'
// transforms and the roots; the product's groups later take the place of
// the second operand.
BigStatus multiply_in(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                      double* memory, double start, char* product, std::size_t& product_length,
                      BigReport& report)
{
    const std::size_t length = std::size_t{1} << plan.log2_length;
    double* const xr = memory;
    double* const xi = xr + length;
    double* const yr = xi + length;
    double* const yi = yr + length;
    double* const wr = yi + length;
    double* const wi = wr + length;

    group_digits(digits1, plan.group, length, xr, xi);
    group_digits(digits2, plan.group, length, yr, yi);
    report.seconds_group = seconds_since(start);

    make_long_fft_roots(plan.log2_length, wr, wi);
    report.seconds_roots = seconds_since(start);

    long_fft_forward(wr, wi, plan.log2_length, xr, xi);
    long_fft_forward(wr, wi, plan.log2_length, yr, yi);
    report.seconds_forward = seconds_since(start);

    multiply_spectra(yr, yi, length, xr, xi);
    report.seconds_pointwise = seconds_since(start);

    long_fft_inverse(wr, wi, plan.log2_length, xr, xi);
    report.seconds_inverse = seconds_since(start);
    // N + 1 group values fit the 2N doubles of the second operand.
    auto* const values = reinterpret_cast<std::uint32_t*>(yr);

    // Rounding to the nearest integer and carrying in base 10^K. Below 2^52
    // the whole part by truncation and the fraction v - trunc(v) are exact.
    const auto coefficients = static_cast<std::size_t>(plan.groups1 + plan.groups2 - 1);
    const auto base = static_cast<std::int64_t>(power_of_ten(plan.group));
    double largest_distance = 0.0;
    std::int64_t carry = 0;
    for (std::size_t k = 0; k < coefficients; ++k) {
        const double v = xr[k];
        if (!(v > -0.5 && v < LARGEST_COEFFICIENT)) {
            report.largest_distance = largest_distance;
            return BigStatus::coefficient_range;
        }
        auto whole = static_cast<std::int64_t>(v);
        double fraction = v - static_cast<double>(whole);
        if (fraction > 0.5) {
            ++whole;
            fraction = 1.0 - fraction;
        } else if (fraction < -0.5) {
            --whole;
            fraction = -1.0 - fraction;
        }
        const double distance = fraction < 0.0 ? -fraction : fraction;
        largest_distance = distance > largest_distance ? distance : largest_distance;
        if (whole < 0) {
            report.largest_distance = largest_distance;
            return BigStatus::coefficient_range;
        }
        // whole < 2^52 and carry < 2^52 / 10 + ...: the sum fits easily.
        const std::int64_t sum = whole + carry;
        values[k] = static_cast<std::uint32_t>(sum % base);
        carry = sum / base;
    }
    report.largest_distance = largest_distance;
    std::size_t count = coefficients;
    while (carry != 0) {
        if (count > coefficients) {
            // The exact product has at most groups1 + groups2 groups.
            return BigStatus::too_long;
        }
        values[count++] = static_cast<std::uint32_t>(carry % base);
        carry /= base;
    }
    product_length = write_decimal(values, count, plan.group, product);
    report.seconds_carry = seconds_since(start);

    // The check reads only decimal texts: the operands as given and the
    // product as it will be printed.
    const std::string_view result(product, product_length);
    bool agree = true;
    for (const std::uint32_t prime : CHECK_PRIMES) {
        const std::uint64_t r1 = decimal_residue(digits1, prime);
        const std::uint64_t r2 = decimal_residue(digits2, prime);
        agree = agree && (r1 * r2) % prime == decimal_residue(result, prime);
    }
    report.seconds_check = seconds_since(start);
    if (!agree) {
        return BigStatus::residue_mismatch;
    }
    return plan.proved ? BigStatus::exact : BigStatus::checked;
}

}  // namespace

BigStatus big_multiply(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                       char* product, std::size_t& product_length, BigReport& report)
{
    const double start = system_seconds();
    const std::size_t length = std::size_t{1} << plan.log2_length;
    void* block = nullptr;
    auto* const memory = static_cast<double*>(allocate_large(6 * length * sizeof(double), block));
    if (memory == nullptr) {
        return BigStatus::out_of_memory;
    }
    const BigStatus status =
        multiply_in(digits1, digits2, plan, memory, start, product, product_length, report);
    release_large(block);
    return status;
}
