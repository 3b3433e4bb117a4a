/*
 * Builds the bytes of the progress bar, or of the blanks that wipe it, in a line the caller owns;
 * nothing here writes to a stream. Both formatters reset the length first, so one ProgressLine can
 * be reused. The estimate from progress_seconds_left can go straight into format_progress, where
 * its -1 leaves the time field blank.
 */
#include "console/progress_line.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "bignum/big_product.h"
#include "catalog/catalog.h"

namespace {

// Appends bytes up to the line's room.
void append(ProgressLine& line, std::string_view bytes)
{
    for (const char c : bytes) {
        if (line.length < sizeof line.bytes) {
            line.bytes[line.length++] = c;
        }
    }
}

// Appends text cut to `columns` columns (a column a UTF-8 character, none
// cut in two), then blanks up to them.
void append_padded(ProgressLine& line, std::string_view text, std::size_t columns)
{
    std::size_t used = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool starts_character = (byte & 0xC0U) != 0x80U;
        // Continuation bytes never reach the increment, so they follow their character uncounted.
        // At the first character too many, used still steps past columns, which also keeps the
        // padding loop below from running.
        if (starts_character && used++ == columns) {
            break;
        }
        append(line, text.substr(at, 1));
    }
    for (; used < columns; ++used) {
        append(line, " ");
    }
}

// The decimal digits of value.
std::string_view decimal(std::uint64_t value, char (&digits)[20])
{
    // Filled from the back, since the lowest digit comes first; 20 places hold the largest 64-bit
    // value. The view returned points into the caller's array, which must outlive it.
    std::size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return {digits + at, sizeof digits - at};
}

// The smallest whole number at least value >= 0, saturated far beyond any
// run's length.
std::uint64_t rounded_up(double value)
{
    constexpr double FAR = 1e15;
    // Written as a negation so that a NaN also takes this branch and the cast below only sees
    // values in range.
    if (!(value < FAR)) {
        return static_cast<std::uint64_t>(FAR);
    }
    const auto whole = static_cast<std::uint64_t>(value);
    return static_cast<double>(whole) < value ? whole + 1 : whole;
}

}  // namespace

double progress_seconds_left(double done, double elapsed)
{
    if (!(done > 0.0) || !(elapsed > 0.0)) {
        return -1.0;
    }
    // A quarter done after 10 s gives 10 * 0.75 / 0.25 = 30 s; a share above 1 counts as 1 and
    // gives 0.
    return elapsed * (1.0 - (done < 1.0 ? done : 1.0)) / done;
}

void format_progress(int step, bool ntt, double done, double seconds_left, ProgressLine& line)
{
    line.length = 0;
    done = done < 0.0 ? 0.0 : done > 1.0 ? 1.0 : done;
    append(line, "\r[");
    const auto filled = static_cast<std::size_t>(done * static_cast<double>(PROGRESS_BAR_WIDTH));
    for (std::size_t i = 0; i < PROGRESS_BAR_WIDTH; ++i) {
        append(line, i < filled ? "#" : ".");
    }
    append(line, "] ");
    char time_text[64];
    std::size_t time_length = 0;
    if (seconds_left >= 0.0) {
        const std::uint64_t seconds = rounded_up(seconds_left);
        constexpr std::uint64_t MINUTES_FROM = 100;  // "100 s" reads worse than "2 min"
        const bool minutes = seconds >= MINUTES_FROM;
        char digits[20];
        // Adding 59 rounds up to whole minutes: 100 s gives 159 / 60 = 2, and 121 s gives 180 / 60
        // = 3.
        const std::string_view number = decimal(minutes ? (seconds + 59) / 60 : seconds, digits);
        fill_text(text(minutes ? Text::quiet_minutes_left : Text::quiet_seconds_left), &number, 1,
                  [&](std::string_view piece) {
                      for (const char c : piece) {
                          if (time_length < sizeof time_text) {
                              time_text[time_length++] = c;
                          }
                      }
                  });
    }
    // An unknown time is an empty text here, padded to blanks, so the step's name keeps its
    // column.
    append_padded(line, std::string_view(time_text, time_length), PROGRESS_TIME_COLUMNS);
    append(line, " ");
    // Indexed by BigStep; at the end the last step's name stays.
    constexpr Text STEPS[BIG_STEP_DONE + 1] = {Text::quiet_step_group,   Text::quiet_step_roots,
                                               Text::quiet_step_forward, Text::quiet_step_pointwise,
                                               Text::quiet_step_inverse, Text::quiet_step_carry,
                                               Text::quiet_step_check,   Text::quiet_step_check};
    static_assert(BIG_STEP_GROUP == 0 && BIG_STEP_CHECK == 6 && BIG_STEP_DONE == 7,
                  "the table lists the steps in BigStep's order");
    // Clamped so that a step out of range cannot index outside the table.
    const int index = step < 0 ? 0 : step > BIG_STEP_DONE ? BIG_STEP_DONE : step;
    Text name = STEPS[index];
    // Only these four steps are renamed; grouping, the pointwise products and the check share
    // their names with the other method.
    if (ntt) {
        name = name == Text::quiet_step_roots     ? Text::quiet_step_ntt_roots
               : name == Text::quiet_step_forward ? Text::quiet_step_ntt_forward
               : name == Text::quiet_step_inverse ? Text::quiet_step_ntt_inverse
               : name == Text::quiet_step_carry   ? Text::quiet_step_ntt_carry
                                                  : name;
    }
    append_padded(line, text(name), PROGRESS_NAME_COLUMNS);
}

void format_progress_erasure(ProgressLine& line)
{
    line.length = 0;
    append(line, "\r");
    for (std::size_t i = 0; i < PROGRESS_COLUMNS; ++i) {
        append(line, " ");
    }
    // Returns the cursor to the first column, so that whatever is written next starts there.
    append(line, "\r");
}
