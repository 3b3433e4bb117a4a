#include "dialogue/console_output.h"

#include <array>
#include <charconv>
#include <cstring>

#include "dialogue/real_format.h"
#include "dialogue/system_io.h"

namespace {

// A whole transcript for N = 32 is about 9 KiB, so one buffer holds a run and
// the output goes out in one write per prompt.
constexpr std::size_t OUTPUT_CAPACITY = 16384;
static_assert(LINE_ROOM_LIMIT <= OUTPUT_CAPACITY);
// Room for the longest single item: a real, or a 20-digit integer.
constexpr std::size_t ITEM_CAPACITY = REAL_TEXT_CAPACITY;

std::array<char, OUTPUT_CAPACITY> buffer;
std::size_t used = 0;
int first_error = 0;

void drain()
{
    // After a failure nothing more is written: the output would have a gap.
    if (used != 0 && first_error == 0) {
        first_error = write_all(STANDARD_OUTPUT, buffer.data(), used);
    }
    used = 0;
}

// Makes room for count more bytes; count <= OUTPUT_CAPACITY.
char* reserve(std::size_t count)
{
    if (OUTPUT_CAPACITY - used < count) {
        drain();
    }
    return buffer.data() + used;
}

}  // namespace

char* output_space(std::size_t count)
{
    char* first = reserve(count);
    used += count;
    return first;
}

char* output_room(std::size_t count)
{
    return reserve(count);
}

void commit_output(const char* end)
{
    used = static_cast<std::size_t>(end - buffer.data());
}

void put_long_text(std::string_view text)
{
    while (text.size() > OUTPUT_CAPACITY - used) {
        const std::size_t part = OUTPUT_CAPACITY - used;
        std::memcpy(buffer.data() + used, text.data(), part);
        used += part;
        text.remove_prefix(part);
        drain();
    }
    std::memcpy(buffer.data() + used, text.data(), text.size());
    used += text.size();
}

void put_integer(std::int64_t value)
{
    char* first = reserve(ITEM_CAPACITY);
    used +=
        static_cast<std::size_t>(std::to_chars(first, first + ITEM_CAPACITY, value).ptr - first);
}

void put_real(double value)
{
    used += format_real(value, reserve(ITEM_CAPACITY));
}

bool flush_output()
{
    drain();
    return first_error == 0;
}

int output_error()
{
    return first_error;
}
