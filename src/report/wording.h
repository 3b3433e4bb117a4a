#pragma once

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
