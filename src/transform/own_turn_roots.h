#pragma once

#include <cstdint>

#include "transform/transform.h"

// The unit roots of the program's own turn, TWO_PI_APPROX, as
// make_unit_roots computes them (the correctly rounded cosine and sine of
// every running sum of steps), written down once for every n from 4 to 128:
// a default run copies them instead of evaluating 2n correctly rounded
// cosines and sines, which would cost it more than the transforms. The tests
// check every entry, bit for bit, against the computation.
//
// Writes entries 0 to n-1 of cosines and sines and returns true if n is one
// of those sizes; returns false and writes nothing otherwise.
bool copy_own_turn_roots(std::int32_t n, RealVector& cosines, RealVector& sines);
