#pragma once

// The phases of correctly_rounded_cos_sin (see unit_root.cpp), each of which
// rounds both values when its error bound decides them and otherwise leaves
// them to the next. Starting later than the fast phase gives the same
// values, only at more cost: the tests run every phase on its own this way,
// though the program's angles never reach the last ones.
enum class CosSinPhase {
    fast,              // as correctly_rounded_cos_sin
    double_double,     // the second phase first
    fixed_point,       // the accurate phase, 8 digits, then 40
    fixed_point_long,  // the accurate phase with 40 digits only
};

// correctly_rounded_cos_sin from the phase first on. Returns the phase that
// decided both values (fast for |theta| < 2^-27, where no phase is needed).
CosSinPhase cos_sin_from_phase(double theta, CosSinPhase first, double& cosine, double& sine);

// The value the fast or the double-double phase computes before rounding,
// cosine and sine of theta in [2^-27, 8] each as hi + lo: within 2^-64
// (fast) or 2^-96 (double-double) of the exact value, relative to it. The
// phases rest on these bounds.
struct PhaseValues {
    double cosine_hi;
    double cosine_lo;
    double sine_hi;
    double sine_lo;
};
PhaseValues phase_values(double theta, CosSinPhase phase);
