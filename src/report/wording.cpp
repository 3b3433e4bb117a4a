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
// it is broken at a blank that leaves at most width_ characters, preferably
// one that stands neither inside brackets nor beside an operator (so that a
// complex value "( re , imi )" or "N - 1" stays on one line); a word longer
// than a line goes out whole, broken at the blank after it.
void WrappedOutput::break_line()
{
    std::size_t blank = size_ - 1;
    std::size_t nested_blank = 0;    // inside brackets, not beside an operator
    std::size_t operator_blank = 0;  // outside brackets, beside an operator
    std::size_t any_blank = 0;
    std::size_t first_blank = 0;  // after a word longer than the line
    std::int32_t depth = 0;
    std::size_t columns = characters(line_.data(), prefix_);
    std::size_t outer_blank = 0;
    for (std::size_t k = prefix_; k + 1 < size_; ++k) {
        const char c = line_[k];
        if (c == ' ' && first_blank == 0 && k > prefix_) {
            first_blank = k;
        }
        if (c == ' ' && columns <= static_cast<std::size_t>(width_)) {
            // Not beside an operator: "a(x) * b(x)" and "N - 1" stay whole.
            const auto is_operator = [](char x) {
                return x == '*' || x == '+' || x == '=' || x == '/' || x == '-';
            };
            // Nor just inside a bracket or before a comma: "( re , imi )"
            // breaks after its comma if at all.
            // An operator stands between blanks; a sign ("+0.5") does not.
            const char next = line_[k + 1];
            const char previous = k > 0 ? line_[k - 1] : ' ';
            const bool before_operator = is_operator(next) && k + 2 < size_ && line_[k + 2] == ' ';
            const bool after_operator =
                k >= prefix_ + 2 && is_operator(previous) && line_[k - 2] == ' ';
            const bool beside_operator = before_operator || after_operator || next == ')' ||
                                         next == ']' || next == ',' || previous == '(' ||
                                         previous == '[';
            if (!beside_operator) {
                (depth == 0 ? outer_blank : nested_blank) = k;
            } else if (depth == 0) {
                operator_blank = k;
            }
            any_blank = k;
        }
        depth += (c == '(' || c == '[') ? 1 : (c == ')' || c == ']') ? -1 : 0;
        columns += starts_character(c) ? 1 : 0;
    }
    // The best blank that leaves the line at least half its width: outside
    // brackets and operators, then beside an operator, then inside brackets;
    // failing those, the last of each kind.
    const auto near = [&](std::size_t k) {
        return k != 0 && 2 * characters(line_.data(), k) >= static_cast<std::size_t>(width_);
    };
    const std::size_t preferred[] = {near(outer_blank) ? outer_blank : 0,
                                     near(operator_blank) ? operator_blank : 0,
                                     nested_blank,
                                     outer_blank,
                                     operator_blank,
                                     any_blank,
                                     first_blank};
    for (const std::size_t candidate : preferred) {
        if (candidate != 0) {
            blank = candidate;
            break;
        }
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
