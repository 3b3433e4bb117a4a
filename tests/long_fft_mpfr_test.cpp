// The roots of the long FFT against MPFR's correctly rounded ones.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bignum/long_fft.h"
#include "mpfr_real.h"

namespace {

// The roots of the top level of every length up to 2^16 (the lower levels'
// are checked against long double in long_fft_test.cpp). The tolerance is
// far below the stated error on purpose: correct roots come within 1.51 u
// of the exact ones up to 2^16 (1.84 u up to 2^20), while roots multiplied
// together without their error-free correction terms reach 2.03 u at 2^14,
// which the stated error, a worst case, would still let pass.
TEST(LongFftRootsAgainstMpfr, TheTopLevelIsWithinTwiceTheUnitRoundoff)
{
    constexpr double u = 0x1p-53;
    constexpr double TOLERANCE = 1.9 * u;
    static_assert(TOLERANCE < LONG_FFT_ROOT_ERROR);
    Real pi, angle, c, s, distance;
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    for (int log2_length = 1; log2_length <= 16; ++log2_length) {
        const std::size_t n = std::size_t{1} << log2_length;
        std::vector<double> tables(long_fft_table_doubles(log2_length));
        const LongFft fft = long_fft_in(log2_length, tables.data());
        make_long_fft_tables(fft);
        const std::size_t h = n / 2;
        double worst = 0.0;
        for (std::size_t j = 0; j < h; ++j) {
            double root_c = 0.0;
            double root_s = 0.0;
            long_fft_root(fft, h, j, root_c, root_s);
            // pi j / h, the angle of 2 pi j / N.
            mpfr_mul_ui(angle.get(), pi.get(), j, MPFR_RNDN);
            mpfr_div_ui(angle.get(), angle.get(), h, MPFR_RNDN);
            mpfr_sin_cos(s.get(), c.get(), angle.get(), MPFR_RNDN);
            mpfr_d_sub(c.get(), root_c, c.get(), MPFR_RNDN);
            mpfr_d_sub(s.get(), root_s, s.get(), MPFR_RNDN);
            mpfr_hypot(distance.get(), c.get(), s.get(), MPFR_RNDU);
            worst = std::fmax(worst, mpfr_get_d(distance.get(), MPFR_RNDU));
        }
        EXPECT_LE(worst, TOLERANCE) << "N = 2^" << log2_length << ": " << worst / u << " u";
    }
}

}  // namespace
