#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "digits/digits.h"

struct Workspace;

// Coefficients at or beyond this magnitude are not rounded: from 2^53 on,
// doubles lie 2 or more apart, so the value no longer stands for one
// integer. Under every turn the program accepts, no coefficient comes near:
// the parts of a spectrum entry are sums of at most 64 digits times cosines
// or sines, so at most 9 * 64 = 576 in magnitude, those of the product of
// two spectra at most 2 * 576^2, and a coefficient, the mean of n sums of
// two such parts times a cosine or sine, at most 4 * 576^2 < 2^21.
inline constexpr double ROUNDING_LIMIT = 9007199254740992.0;  // 2^53

// The integer nearest to value, ties away from zero (2.5 gives 3, -2.5
// gives -3, -0.4 gives 0), computed exactly. Returns false, leaving rounded
// alone, when value is not a number or |value| >= ROUNDING_LIMIT.
bool round_to_integer(double value, std::int64_t& rounded);

// The carried product has at most one decimal digit per coefficient, one
// per digit of the last carry (below 2^53 / 9, so at most 16) and a sign.
inline constexpr std::int32_t PRODUCT_TEXT_CAPACITY = VECTOR_CAPACITY + 16 + 1;

// Exact products have at most as many digits as both operands together.
inline constexpr std::int32_t SCHOOLBOOK_TEXT_CAPACITY = 2 * OPERAND_DIGIT_CAPACITY;

enum class CarryOutcome {
    complete,     // every coefficient rounded, the carry after the last one >= 0
    negative,     // every coefficient rounded, but the carry after the last one < 0
    unroundable,  // coefficient `steps` could not be rounded (see round_to_integer)
};

// The coefficients read as a number in base 10: each rounded to the nearest
// integer and carried from index 0 up. Step k forms rounded[k] + carries[k]
// = digit + 10 * carries[k + 1] with the digit from 0 to 9 (floor division,
// also for negative sums); carries[0] = 0.
struct CarriedProduct {
    CarryOutcome outcome = CarryOutcome::complete;
    std::int32_t steps = 0;  // coefficients rounded and carried: N unless unroundable
    std::array<std::int64_t, VECTOR_CAPACITY> rounded;
    std::array<std::int64_t, VECTOR_CAPACITY + 1> carries;  // carries[steps]: after the last step
    // The value sum rounded[k] * 10^k in decimal ("-" first if negative); empty
    // when a coefficient was unroundable.
    std::array<char, PRODUCT_TEXT_CAPACITY> text;
    std::int32_t text_length = 0;
    // m1 * m2 by schoolbook multiplication of the decimal digits.
    std::array<char, SCHOOLBOOK_TEXT_CAPACITY> schoolbook;
    std::int32_t schoolbook_length = 0;
    bool exact = false;  // the carried product equals the schoolbook product

    std::string_view product() const
    {
        return {text.data(), static_cast<std::size_t>(text_length)};
    }
    std::string_view schoolbook_product() const
    {
        return {schoolbook.data(), static_cast<std::size_t>(schoolbook_length)};
    }
};

// Fills ws.carried: rounds and carries the coefficients (after
// compute_stages) and multiplies the operands by schoolbook arithmetic for
// the check.
void carry_product(Workspace& ws);

// The exact convolution of the digit vectors, the coefficients the stages
// approximate: convolution[k] = sum over j of digits1[j] * digits2[k - j],
// for k = 0 to N - 1 (at most 64 * 81 each).
using Convolution = std::array<std::int64_t, VECTOR_CAPACITY>;
void convolve_digits(const Workspace& ws, Convolution& convolution);

// How far the coefficients of a computed run lie from their exact
// convolution: the largest distance |coefficient[k] - convolution[k]| (a
// NaN when a coefficient is no number), and how many coefficients round, as
// round_to_integer rounds, to a number other than their convolution (one
// that cannot be rounded counts as well).
struct ConvolutionDistance {
    double largest = 0.0;
    std::int32_t wrong = 0;
};
ConvolutionDistance distance_from_convolution(const Workspace& ws, const Convolution& convolution);
