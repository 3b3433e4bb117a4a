#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "digits/digits.h"
#include "transform/transform.h"

// The operand of a decimal text the test knows to be valid.
inline Operand operand_of(std::string_view decimal)
{
    Operand operand;
    if (!operand_from_decimal(decimal, operand)) {
        throw std::invalid_argument("not an operand: " + std::string(decimal));
    }
    return operand;
}

// The C library's "%+.10f", the reference every printed real must match.
inline std::string printf_real(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%+.10f", value);
    return text;
}

// Entries 0 to n-1 of a vector, each as "%+.10f".
inline std::vector<std::string> printed(const RealVector& vector, std::int32_t n)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        texts.push_back(printf_real(vector[static_cast<std::size_t>(k)]));
    }
    return texts;
}

// Work memory for the transforms, shared by a test program's calls (the
// tests run one at a time): too large for a test's stack frame.
inline TransformScratch& test_scratch()
{
    static const std::unique_ptr<TransformScratch> scratch = std::make_unique<TransformScratch>();
    return *scratch;
}
