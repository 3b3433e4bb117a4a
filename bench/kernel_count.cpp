// The stages of one run at a given transform size without the dialogue: the
// unit roots, both forward transforms, their product and the inverse
// transform of two operands of N/2 nines, and every real of the transcript
// formatted (into memory, not printed). bench/kernel_instructions.sh counts
// its instructions per stage under callgrind, for sizes the dialogue may
// not accept yet.
//
//   dftmul_kernel_count [N]      N a power of two from 4 to 128, default 128

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "digits/digits.h"
#include "run/real_format.h"
#include "transform/transform.h"

namespace {

// Formats every real of one vector; the lengths are summed so that nothing
// is left unused.
std::size_t format_all(std::int32_t n, const RealVector& values)
{
    std::array<char, REAL_TEXT_CAPACITY> text{};
    std::size_t total = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        total += format_real(values[static_cast<std::size_t>(k)], text.data());
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    const long requested = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 128;
    if (requested < 4 || requested > 128 || (requested & (requested - 1)) != 0) {
        std::fputs("usage: dftmul_kernel_count [N], N a power of two from 4 to 128\n", stderr);
        return 2;
    }
    const auto n = static_cast<std::int32_t>(requested);
    const std::int32_t length = n / 2;

    DigitVector digits{};
    for (std::int32_t j = 0; j < length; ++j) {
        digits[static_cast<std::size_t>(j)] = 9;
    }
    UnitRootTable roots{};
    Spectrum first{};
    Spectrum second{};
    Spectrum product{};
    RealVector cos_part{};
    RealVector sin_part{};
    RealVector coefficients{};
    const auto scratch = std::make_unique<TransformScratch>();
    make_unit_roots(n, TWO_PI_APPROX, roots.cosines, roots.sines);
    forward_transform(n, digits, length, roots.cosines, roots.sines, first.re, first.im, *scratch);
    forward_transform(n, digits, length, roots.cosines, roots.sines, second.re, second.im,
                      *scratch);
    multiply_spectra(n, first.re, first.im, second.re, second.im, product.re, product.im);
    inverse_transform(n, roots.cosines, roots.sines, product.re, product.im, cos_part, sin_part,
                      coefficients, *scratch);

    // The 11 N reals of a transcript, in report order.
    std::size_t characters = 0;
    for (const RealVector* vector :
         {&roots.cosines, &roots.sines, &first.re, &first.im, &second.re, &second.im, &product.re,
          &product.im, &cos_part, &sin_part, &coefficients}) {
        characters += format_all(n, *vector);
    }
    std::printf("N = %d: %zu characters of reals\n", n, characters);
    return 0;
}
