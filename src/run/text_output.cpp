/*
 * Gathers text and numbers in one buffer, hands it to the sink when room runs short or on flush,
 * and keeps the first write error.
 */
#include "run/text_output.h"

#include <charconv>

#include "run/real_format.h"

namespace {

// Room for the longest single item: a real, or a 20-digit integer.
constexpr std::size_t ITEM_CAPACITY = REAL_TEXT_CAPACITY;
static_assert(ITEM_CAPACITY <= TextOutput::CAPACITY);

}  // namespace

void TextOutput::drain()
{
    if (used_ != 0 && first_error_ == 0) {
        first_error_ = sink_.write(buffer_.data(), used_);
    }
    // Reset even after a failed write, so later output still finds room and is dropped.
    used_ = 0;
}

void TextOutput::long_text(std::string_view part)
{
    // With 16000 bytes used, 1000 more go in as 384, a drain, then 616.
    while (part.size() > CAPACITY - used_) {
        const std::size_t piece = CAPACITY - used_;
        std::memcpy(buffer_.data() + used_, part.data(), piece);
        used_ += piece;
        part.remove_prefix(piece);
        drain();
    }
    std::memcpy(buffer_.data() + used_, part.data(), part.size());
    used_ += part.size();
}

void TextOutput::integer(std::int64_t value)
{
    char* first = reserve(ITEM_CAPACITY);
    used_ +=
        static_cast<std::size_t>(std::to_chars(first, first + ITEM_CAPACITY, value).ptr - first);
}

void TextOutput::real(double value)
{
    // The right side runs first, so a drain in reserve zeroes used_ before the length is added.
    used_ += format_real(value, reserve(ITEM_CAPACITY));
}

bool TextOutput::flush()
{
    drain();
    return first_error_ == 0;
}
