#pragma once

// The cosine and sine of an angle, each the double nearest to the exact value
// (ties to even), computed from IEEE double addition, subtraction,
// multiplication and division alone: the same bits on every platform with
// IEEE-754 doubles evaluated in double precision (no x87 extended precision),
// and no call into the C maths library.
//
// Valid for |theta| <= 8. theta = +0.0 gives cosine 1.0 and sine +0.0
// (-0.0 gives -0.0).
void correctly_rounded_cos_sin(double theta, double& cosine, double& sine);
