#pragma once

#include <cstddef>

// Part `part` of `parts` of the range [0, count): count / parts entries
// each, and the last part also what the division leaves over. Every split
// of work among threads in this folder takes its parts from here, so that
// the parts of one step and those of the step that joins them agree.
struct PartRange {
    std::size_t first = 0;
    std::size_t last = 0;
};

constexpr PartRange part_range(std::size_t count, std::size_t part, std::size_t parts)
{
    return {count / parts * part, part + 1 == parts ? count : count / parts * (part + 1)};
}
