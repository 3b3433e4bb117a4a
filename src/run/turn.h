#pragma once

#include <string_view>

// The smallest turn a run may use instead of TWO_PI_APPROX (--two-pi); the
// largest is TWO_PI_LIMIT. Below it every angle is a tiny fraction of a
// radian and nothing more is to be seen; the bound keeps the exact
// arithmetic of parse_turn within a fixed size.
inline constexpr double TWO_PI_MINIMUM = 1e-6;

// Reads a turn from decimal text: an optional "+", decimal digits with at
// most one point among them (at least one digit), and an optional exponent
// ("e" or "E", an optional sign, digits), nothing else. The value is the
// double nearest to the exact decimal number (ties to even), found with
// integer arithmetic alone, so it is the same on every platform, in every
// locale and with every library. Returns false, leaving value alone, for
// any other text and for results below TWO_PI_MINIMUM or above
// TWO_PI_LIMIT.
bool parse_turn(std::string_view text, double& value);
