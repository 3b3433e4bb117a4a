#pragma once

// The floating-point rules of the kernel, checked and enforced. Included
// before any other header by each kernel source, so that the pragmas below
// cover every function of that translation unit, inline library code
// included.
//
// The build passes -ffp-contract=off -fno-fast-math after CMake's and the
// caller's flags, which overrides any of theirs. A flag that reaches the
// compiler after the project's (a specs file of the distribution's flags, a
// compiler wrapper, clang's CCC_OVERRIDE_OPTIONS) is caught here instead.

// Fast-math semantics let the compiler reorder sums, replace a division by a
// product with the reciprocal, ignore the sign of zero and assume that no
// value is infinite: each changes printed decimals, and reordering breaks the
// error-free transformations behind the correctly rounded cosines and sines.
// (GCC defines all five macros; clang only __FAST_MATH__ and
// __FINITE_MATH_ONLY__.)
#if defined(__FAST_MATH__) || defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || \
    defined(__NO_SIGNED_ZEROS__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__ != 0)
#error \
    "fast-math semantics are on (-ffast-math, -Ofast, -funsafe-math-optimizations, -fassociative-math, -freciprocal-math, -fno-signed-zeros or -ffinite-math-only): they reorder and reround the sums and change the printed decimals; remove that flag"
#endif

// A fused multiply-add rounds once where the kernel rounds twice, which
// changes the tenth decimal. GCC's pragma wins over every command-line flag;
// clang's wins over its default -ffp-contract=on, but not over an explicit
// -ffp-contract=fast, which nothing in the source can detect or undo.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif
