#pragma once

#include <cstddef>

// The line -q draws on standard error, when that is a terminal, while a
// long product runs: a carriage return, a bar of the share of the work
// done, the time left and the step's name, padded so that a line drawn
// over a longer one leaves nothing of it, and at most 72 columns wide.
//
//     [########............] noch 12 s    zwei Vorwärts-FFT

inline constexpr std::size_t PROGRESS_BAR_WIDTH = 20;
// Columns of the time left ("noch 59 min", the longest, takes 11) and of
// the step's name (the longest takes 33): a longer text is cut.
inline constexpr std::size_t PROGRESS_TIME_COLUMNS = 12;
inline constexpr std::size_t PROGRESS_NAME_COLUMNS = 36;
// Every column after the carriage return.
inline constexpr std::size_t PROGRESS_COLUMNS =
    PROGRESS_BAR_WIDTH + 3 + PROGRESS_TIME_COLUMNS + 1 + PROGRESS_NAME_COLUMNS;

struct ProgressLine {
    char bytes[256];  // the columns above, a name of up to 4 bytes a column
    std::size_t length = 0;
};

// The seconds left when `done` of the work (in [0, 1]) took `elapsed`
// seconds, if the rest goes at the same pace: elapsed (1 - done) / done;
// -1 (not known) before any work is done or any time has passed.
double progress_seconds_left(double done, double elapsed);

// The line of `step` (a BigStep; at BIG_STEP_DONE the last step's name
// stays) with `done` of the work finished (in [0, 1]) and seconds_left to
// go: the bar has done * PROGRESS_BAR_WIDTH columns filled, rounded down,
// and the time left is rounded up to whole seconds, from 100 s on to whole
// minutes; none is shown where seconds_left is negative. ntt: the steps of
// the exact transforms modulo primes, which have names of their own.
void format_progress(int step, bool ntt, double done, double seconds_left, ProgressLine& line);

// The line that erases the one drawn: a carriage return, blanks over every
// column, a carriage return.
void format_progress_erasure(ProgressLine& line);
