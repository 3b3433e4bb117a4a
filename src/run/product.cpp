#include "run/product.h"

#include <algorithm>
#include <cstddef>

#include "run/workspace.h"

namespace {

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

// sum = digit + 10 * carry with digit from 0 to 9, for negative sums too.
void split_place(std::int64_t sum, std::int64_t& digit, std::int64_t& carry)
{
    digit = sum % 10;
    carry = sum / 10;
    if (digit < 0) {
        digit += 10;
        carry -= 1;
    }
}

// Writes high * 10^n + (low digits, least significant first) as decimal text
// without leading zeros, "-" first when negative; high >= 0.
std::int32_t put_number(bool negative, std::int64_t high, const std::int64_t* low, std::int32_t n,
                        char* text)
{
    std::int32_t length = 0;
    if (negative) {
        text[length++] = '-';
    }
    const std::int32_t start = length;
    // The high part's digits, most significant first.
    std::array<char, 20> high_digits{};
    std::int32_t high_count = 0;
    for (; high > 0; high /= 10) {
        high_digits[at(high_count++)] = static_cast<char>('0' + high % 10);
    }
    for (std::int32_t i = high_count - 1; i >= 0; --i) {
        text[length++] = high_digits[at(i)];
    }
    for (std::int32_t k = n - 1; k >= 0; --k) {
        if (length > start || low[k] != 0) {
            text[length++] = static_cast<char>('0' + low[k]);
        }
    }
    if (length == start) {
        text[length++] = '0';
    }
    return length;
}

// m1 * m2 by schoolbook multiplication: the column sums of the digit
// products (at most 64 * 81 each), then the carries.
std::int32_t schoolbook_multiply(const Operand& m1, const Operand& m2, char* text)
{
    if (m1.count == 0 || m2.count == 0) {
        text[0] = '0';
        return 1;
    }
    std::array<std::int64_t, SCHOOLBOOK_TEXT_CAPACITY> columns{};
    for (std::int32_t i = 0; i < m1.count; ++i) {
        const std::int64_t a = m1.digits[at(m1.count - 1 - i)] - '0';
        for (std::int32_t j = 0; j < m2.count; ++j) {
            columns[at(i + j)] += a * (m2.digits[at(m2.count - 1 - j)] - '0');
        }
    }
    const std::int32_t places = m1.count + m2.count;
    std::int64_t carry = 0;
    for (std::int32_t k = 0; k < places; ++k) {
        split_place(columns[at(k)] + carry, columns[at(k)], carry);
    }
    // carry is 0: the product has at most count1 + count2 digits.
    return put_number(false, carry, columns.data(), places, text);
}

}  // namespace

bool round_to_integer(double value, std::int64_t& rounded)
{
    if (!(value > -ROUNDING_LIMIT && value < ROUNDING_LIMIT)) {
        return false;
    }
    // Truncation is exact below 2^53, and so is value - whole: both have
    // the same sign and whole keeps value's leading bits.
    const auto whole = static_cast<std::int64_t>(value);
    const double fraction = value - static_cast<double>(whole);
    if (fraction >= 0.5) {
        rounded = whole + 1;
    } else if (fraction <= -0.5) {
        rounded = whole - 1;
    } else {
        rounded = whole;
    }
    return true;
}

void carry_product(Workspace& ws)
{
    CarriedProduct& carried = ws.carried;
    const std::int32_t n = ws.transform_size;
    std::array<std::int64_t, VECTOR_CAPACITY> digits{};
    carried.outcome = CarryOutcome::complete;
    carried.steps = n;
    carried.carries[0] = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        if (!round_to_integer(ws.coefficients[at(k)], carried.rounded[at(k)])) {
            carried.outcome = CarryOutcome::unroundable;
            carried.steps = k;
            break;
        }
        // Both terms are below 2^53 in magnitude (a carry at most 2^53 / 9).
        split_place(carried.rounded[at(k)] + carried.carries[at(k)], digits[at(k)],
                    carried.carries[at(k + 1)]);
    }

    carried.text_length = 0;
    if (carried.outcome == CarryOutcome::complete) {
        const std::int64_t last = carried.carries[at(n)];
        if (last >= 0) {
            carried.text_length = put_number(false, last, digits.data(), n, carried.text.data());
        } else {
            carried.outcome = CarryOutcome::negative;
            // last * 10^n + D with 0 <= D < 10^n is -(|last| * 10^n - D):
            // for D > 0 that is (|last| - 1) * 10^n + (10^n - D), and
            // 10^n - D is the nines' complement of D plus one.
            const bool d_is_zero = std::all_of(digits.begin(), digits.begin() + n,
                                               [](std::int64_t d) { return d == 0; });
            std::int64_t high = -last;
            if (!d_is_zero) {
                high -= 1;
                std::int64_t carry = 1;
                for (std::int32_t k = 0; k < n; ++k) {
                    split_place(9 - digits[at(k)] + carry, digits[at(k)], carry);
                }
            }
            carried.text_length = put_number(true, high, digits.data(), n, carried.text.data());
        }
    }

    carried.schoolbook_length = schoolbook_multiply(ws.m1, ws.m2, carried.schoolbook.data());
    carried.exact = carried.outcome == CarryOutcome::complete &&
                    carried.product() == carried.schoolbook_product();
}

void convolve_digits(const Workspace& ws, Convolution& convolution)
{
    const std::int32_t n = ws.transform_size;
    for (std::int32_t k = 0; k < n; ++k) {
        std::int64_t sum = 0;
        for (std::int32_t j = 0; j <= k; ++j) {
            if (j < ws.length1 && k - j < ws.length2) {
                sum += std::int64_t{ws.digits1[at(j)]} * ws.digits2[at(k - j)];
            }
        }
        convolution[at(k)] = sum;
    }
}

ConvolutionDistance distance_from_convolution(const Workspace& ws, const Convolution& convolution)
{
    ConvolutionDistance found;
    for (std::int32_t k = 0; k < ws.transform_size; ++k) {
        const double value = ws.coefficients[at(k)];
        // One rounding, far below the tenth decimal the distance is printed to.
        const double distance = value - static_cast<double>(convolution[at(k)]);
        const double magnitude = distance < 0.0 ? -distance : distance;
        // A NaN compares false, so the test keeps it as the largest.
        found.largest =
            magnitude > found.largest || magnitude != magnitude ? magnitude : found.largest;
        std::int64_t rounded = 0;
        if (!round_to_integer(value, rounded) || rounded != convolution[at(k)]) {
            ++found.wrong;
        }
    }
    return found;
}
