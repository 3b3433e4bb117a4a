#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "catalog/catalog.h"
#include "run/real_format.h"
#include "run/text_output.h"

// The catalog's texts written into a transcript, with this run's numbers in
// their places.

// Appends text id in the current language, its placeholders {1}, {2}, ...
// filled with arguments in turn.
void say(TextOutput& out, Text id, std::initializer_list<std::string_view> arguments);

// An integer as "%lld" writes it, kept for a placeholder.
class IntegerText {
public:
    explicit IntegerText(std::int64_t value);
    operator std::string_view() const
    {
        return {text_, length_};
    }

private:
    char text_[24];
    std::size_t length_;
};

// A real as "%+.10f" writes it, kept for a placeholder.
class RealText {
public:
    explicit RealText(double value) : length_(format_real(value, text_))
    {
    }
    operator std::string_view() const
    {
        return {text_, length_};
    }

private:
    char text_[REAL_TEXT_CAPACITY];
    std::size_t length_;
};

// Explanation lines as the console shows them: every line said through it is
// broken at blanks so that none is wider than `width` characters (UTF-8 code
// points, after the numbers are filled in), each continuation starting with
// its line's own prefix ("# " and any blanks after it). A word, a number or
// an entry of a vector ("3," with its comma) is never split; one wider than
// the line stays whole. Width 0 passes the texts through unchanged (the page
// flows each line as a paragraph). Every text said must end with a line end.
class WrappedOutput {
public:
    // The console's width: a line fits an 80-column terminal without the
    // terminal's own wrap at the last column.
    static constexpr std::int32_t CONSOLE_WIDTH = 79;

    WrappedOutput(TextOutput& out, std::int32_t width) : out_(out), width_(width)
    {
    }
    void text(std::string_view piece);

private:
    void break_line();

    TextOutput& out_;
    std::int32_t width_;
    // The line being filled: at most width_ characters and the word that
    // passes it, unless a single word is longer (then it goes out whole).
    std::array<char, 1024> line_{};
    std::size_t size_ = 0;
    std::size_t prefix_ = 0;  // bytes of "#" and the blanks after it, once known
    bool prefix_known_ = false;
};

void say(WrappedOutput& out, Text id, std::initializer_list<std::string_view> arguments);
