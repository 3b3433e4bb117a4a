#pragma once

#include <cstdint>

#include "digits/digits.h"
#include "run/product.h"
#include "transform/transform.h"

// The one record of a run: operands, sizes and every vector the stages fill.
// It lives in automatic storage for the whole dialogue; nothing is allocated.
//
// The vectors are deliberately left uninitialised: clearing their 19 KiB
// costs more instructions than a whole transform. Nothing reads an entry
// before writing it: set_operands writes the digits up to the padded lengths
// and the stages write entries 0 to N-1 of every other vector, the only ones
// they and the report read.
struct Workspace {
    Operand m1;                       // multiplicand
    Operand m2;                       // multiplier
    double two_pi = TWO_PI_APPROX;    // the turn the unit roots divide; see make_unit_roots
    bool fft = false;                 // the transforms by the FFT instead of the direct sums
    std::int32_t length1 = 0;         // padded length of digits1
    std::int32_t length2 = 0;         // padded length of digits2
    std::int32_t transform_size = 0;  // N
    DigitVector digits1;
    DigitVector digits2;
    UnitRootTable roots;
    Spectrum spectrum1;
    Spectrum spectrum2;
    Spectrum product;
    RealVector cos_part;       // cosine part of the inverse transform, divided by N
    RealVector sin_part;       // sine part of the inverse transform, divided by N
    RealVector coefficients;   // coefficients of the product polynomial
    TransformScratch scratch;  // the transforms' work memory
    CarriedProduct carried;    // the product read from them, filled by carry_product only
};

// Stores the operands, splits both into digit vectors and fixes the
// transform size N: twice the larger padded length. That is at least
// length1 + length2, more than the number of coefficients of the product,
// so the cyclic convolution the transforms compute never wraps around.
void set_operands(const Operand& m1, const Operand& m2, Workspace& ws);
