// First: its rules cover every function below.
#include "transform/exact_arithmetic.h"

#include "transform/transform.h"

#include <cstddef>

#include "transform/unit_root.h"

namespace {

std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

}  // namespace

void make_unit_roots(std::int32_t n, double two_pi, RealVector& cosines, RealVector& sines)
{
    const double step = two_pi / static_cast<double>(n);
    double theta = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        correctly_rounded_cos_sin(theta, cosines[at(k)], sines[at(k)]);
        theta = theta + step;
    }
}

void forward_transform(std::int32_t n, const DigitVector& digits, std::int32_t length,
                       const RealVector& cosines, const RealVector& sines, RealVector& spectrum_re,
                       RealVector& spectrum_im)
{
    for (std::int32_t k = 0; k < n; ++k) {
        spectrum_re[at(k)] = 0.0;
        spectrum_im[at(k)] = 0.0;
    }
    // Index 0 is the plain digit sum: root 0 is taken as exactly 1 + 0i.
    for (std::int32_t j = 0; j < length; ++j) {
        spectrum_re[0] = static_cast<double>(digits[at(j)]) + spectrum_re[0];
    }
    for (std::int32_t k = 1; k < n; ++k) {
        for (std::int32_t j = 0; j < length; ++j) {
            const std::int32_t m = (j * k) % n;  // j*k < n*n: no overflow for n <= capacity
            const double digit = static_cast<double>(digits[at(j)]);
            spectrum_re[at(k)] = digit * cosines[at(m)] + spectrum_re[at(k)];
            spectrum_im[at(k)] = digit * sines[at(m)] + spectrum_im[at(k)];
        }
    }
}

void multiply_spectra(std::int32_t n, const RealVector& a_re, const RealVector& a_im,
                      const RealVector& b_re, const RealVector& b_im, RealVector& out_re,
                      RealVector& out_im)
{
    for (std::int32_t k = 0; k < n; ++k) {
        out_re[at(k)] = a_re[at(k)] * b_re[at(k)] - a_im[at(k)] * b_im[at(k)];
        out_im[at(k)] = a_re[at(k)] * b_im[at(k)] + a_im[at(k)] * b_re[at(k)];
    }
}

void inverse_transform(std::int32_t n, const RealVector& cosines, const RealVector& sines,
                       const RealVector& y_re, const RealVector& y_im, RealVector& cos_part,
                       RealVector& sin_part, RealVector& coefficients)
{
    for (std::int32_t k = 0; k < n; ++k) {
        cos_part[at(k)] = 0.0;
        sin_part[at(k)] = 0.0;
    }
    // Index 0: root 0 is exactly 1 + 0i, so the sine sum stays 0.
    for (std::int32_t j = 0; j < n; ++j) {
        cos_part[0] = cos_part[0] + y_re[at(j)];
    }
    for (std::int32_t k = 1; k < n; ++k) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t m = (j * k) % n;
            cos_part[at(k)] = cosines[at(m)] * y_re[at(j)] + cos_part[at(k)];
            sin_part[at(k)] = sines[at(m)] * y_im[at(j)] + sin_part[at(k)];
        }
    }
    // The coefficients come from the undivided sums; the parts are divided
    // only afterwards, for the report.
    const double size = static_cast<double>(n);
    for (std::int32_t k = 0; k < n; ++k) {
        coefficients[at(k)] = (cos_part[at(k)] + sin_part[at(k)]) / size;
    }
    for (std::int32_t k = 0; k < n; ++k) {
        cos_part[at(k)] = cos_part[at(k)] / size;
        sin_part[at(k)] = sin_part[at(k)] / size;
    }
}
