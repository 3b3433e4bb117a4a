#include "report/wording.h"

#include <charconv>
#include <cstring>

void say(TextOutput& out, Text id, std::initializer_list<std::string_view> arguments)
{
    fill_text(text(id), arguments.begin(), arguments.size(),
              [&](std::string_view piece) { out.text(piece); });
}

IntegerText::IntegerText(std::int64_t value)
    : length_(
          static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_))
{
}

namespace {

// A byte that starts a character: not a UTF-8 continuation byte.
bool starts_character(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
}

std::size_t characters(const char* text, std::size_t size)
{
    std::size_t count = 0;
    for (std::size_t k = 0; k < size; ++k) {
        count += starts_character(text[k]) ? 1 : 0;
    }
    return count;
}

}  // namespace

void say(WrappedOutput& out, Text id, std::initializer_list<std::string_view> arguments)
{
    fill_text(text(id), arguments.begin(), arguments.size(),
              [&](std::string_view piece) { out.text(piece); });
}

void WrappedOutput::text(std::string_view piece)
{
    if (width_ == 0) {
        out_.text(piece);
        return;
    }
    for (const char c : piece) {
        if (c == '\n') {
            // The line end is a place to break, too: the last word may pass
            // the width.
            bool rest = true;
            if (size_ < line_.size() && prefix_known_) {
                line_[size_++] = ' ';
                if (characters(line_.data(), size_ - 1) > static_cast<std::size_t>(width_)) {
                    break_line();
                    rest = size_ > prefix_;
                }
                if (rest) {
                    --size_;
                }
            }
            if (rest) {
                out_.text({line_.data(), size_});
                out_.text("\n");
            }
            size_ = 0;
            prefix_ = 0;
            prefix_known_ = false;
            continue;
        }
        if (!prefix_known_) {
            if (size_ == 0 ? c == '#' : c == ' ') {
                prefix_ = size_ + 1;
            } else {
                prefix_known_ = true;
            }
        }
        if (size_ == line_.size()) {
            // One word fills the whole buffer (no text the program says has
            // such a word): it goes out as it is, and the line goes on
            // without a prefix.
            out_.text({line_.data(), size_});
            size_ = 0;
            prefix_ = 0;
        }
        line_[size_++] = c;
        if (c == ' ' && prefix_known_ &&
            characters(line_.data(), size_ - 1) > static_cast<std::size_t>(width_)) {
            break_line();
        }
    }
}

// The line holds more than width_ characters before its last byte, a blank:
// it is broken at the last blank that leaves at most width_ characters and
// stands neither inside brackets or parentheses nor beside an operator (so
// that a complex value "( re , imi )" or "N - 1" stays on one line); failing
// that, at one inside brackets, then at any; and a word longer than a line
// goes out whole, broken at the blank after it.
void WrappedOutput::break_line()
{
    std::size_t blank = size_ - 1;
    std::size_t nested_blank = 0;  // inside brackets, not beside an operator
    std::size_t any_blank = 0;
    std::int32_t depth = 0;
    std::size_t columns = characters(line_.data(), prefix_);
    std::size_t outer_blank = 0;
    for (std::size_t k = prefix_; k + 1 < size_; ++k) {
        const char c = line_[k];
        if (c == ' ' && columns <= static_cast<std::size_t>(width_)) {
            // Nor beside an operator: "a(x) * b(x)" and "N - 1" stay whole.
            const auto is_operator = [](char x) {
                return x == '*' || x == '+' || x == '=' || x == '/' || x == '-';
            };
            const bool beside_operator =
                is_operator(line_[k + 1]) ||
                (k >= prefix_ + 2 && is_operator(line_[k - 1]) && line_[k - 2] == ' ');
            if (!beside_operator) {
                (depth == 0 ? outer_blank : nested_blank) = k;
            }
            any_blank = k;
        }
        depth += (c == '(' || c == '[') ? 1 : (c == ')' || c == ']') ? -1 : 0;
        columns += starts_character(c) ? 1 : 0;
    }
    // A blank inside brackets is taken only when the last one outside them
    // would leave the line shorter by more than a short parenthesis.
    constexpr std::size_t PARENTHESIS_ROOM = 20;
    if (outer_blank != 0 &&
        (nested_blank < outer_blank || characters(line_.data(), outer_blank) + PARENTHESIS_ROOM >=
                                           static_cast<std::size_t>(width_))) {
        blank = outer_blank;
    } else if (nested_blank != 0) {
        blank = nested_blank;
    } else if (any_blank != 0) {
        blank = any_blank;
    }
    std::size_t end = blank;
    while (end > prefix_ && line_[end - 1] == ' ') {
        --end;
    }
    out_.text({line_.data(), end});
    out_.text("\n");
    std::size_t rest = blank;
    while (rest < size_ && line_[rest] == ' ') {
        ++rest;
    }
    const std::size_t moved = size_ - rest;
    std::memmove(line_.data() + prefix_, line_.data() + rest, moved);
    size_ = prefix_ + moved;
}
