/*
 * Answers the program's system calls from three descriptor records in memory. A test fills a
 * record's script, runs the code under test, then looks at the counts and the bytes written. Reads
 * and writes take their results from the front of the script, and failures come back as negated
 * errno values. The records, the memory figures and the clock's count are globals, so without
 * reset() what one case leaves behind feeds the next.
 */
#include "memory_system_calls.h"

#include <array>
#include <cerrno>

#include "system/system_calls.h"

namespace memory_system {
namespace {

std::array<Descriptor, 3> descriptors;

Descriptor* find(int fd)
{
    if (fd < 0 || fd >= static_cast<int>(descriptors.size())) {
        return nullptr;
    }
    return &descriptors[static_cast<std::size_t>(fd)];
}

}  // namespace

Descriptor& descriptor(int fd)
{
    // fd must be 0, 1 or 2: the null that find gives for others is not tested here, as it is in
    // the calls below.
    return *find(fd);
}

// The clock's readings so far: each one a millisecond further on than the
// step before, so that every interval between two readings has a length of
// its own and a time reported under the wrong step shows.
int clock_readings = 0;

// 7.3 GiB to the byte below.
constexpr std::uint64_t PEAK_AFTER_RESET = std::uint64_t{7838315315};
MemoryFigures figures = {SYSTEM_MEMORY_UNKNOWN, SYSTEM_MEMORY_UNKNOWN, PEAK_AFTER_RESET};

MemoryFigures& memory_figures()
{
    return figures;
}

void reset()
{
    figures = {SYSTEM_MEMORY_UNKNOWN, SYSTEM_MEMORY_UNKNOWN, PEAK_AFTER_RESET};
    for (Descriptor& d : descriptors) {
        d = Descriptor{};
    }
    clock_readings = 0;
}

}  // namespace memory_system

using memory_system::Descriptor;
using memory_system::Step;

long system_read(int fd, char* buffer, std::size_t capacity)
{
    Descriptor* const d = memory_system::find(fd);
    if (d == nullptr) {
        return -EBADF;
    }
    // Counted before the script is looked at, so failed reads and reads at the end of the input
    // count too.
    ++d->calls;
    if (d->script.empty()) {
        return 0;
    }
    // A reference, not a copy: offset and repeat must carry over to the next read.
    Step& step = d->script.front();
    if (step.error != 0) {
        // Copied out first, since pop_front destroys the step.
        const int error = step.error;
        d->script.pop_front();
        return -error;
    }
    const std::size_t left = step.bytes.size() - step.offset;
    const std::size_t count = left < capacity ? left : capacity;
    step.bytes.copy(buffer, count, step.offset);
    step.offset += count;
    // Five bytes read with a capacity of 3 give 3, then 2, and only then is the step finished. An
    // empty step finishes at once and returns 0, an end of input in mid-script.
    if (step.offset == step.bytes.size()) {
        if (step.repeat > 0) {
            --step.repeat;
            step.offset = 0;
        } else {
            d->script.pop_front();
        }
    }
    return static_cast<long>(count);
}

long system_write(int fd, const char* data, std::size_t count)
{
    Descriptor* const d = memory_system::find(fd);
    if (d == nullptr) {
        return -EBADF;
    }
    ++d->calls;
    std::size_t taken = count;
    if (!d->script.empty()) {
        // A copy, as the step is popped before its use. One write uses up one step, even when it
        // takes only part of the data.
        const Step step = d->script.front();
        d->script.pop_front();
        if (step.error != 0) {
            return -step.error;
        }
        taken = step.limit < count ? step.limit : count;
    }
    d->written.append(data, taken);
    ++d->writes;
    return static_cast<long>(taken);
}

int system_wait(int fd, bool)
{
    Descriptor* const d = memory_system::find(fd);
    if (d == nullptr) {
        // Positive here, unlike in the reads and writes: the result is the error itself, 0 for
        // none.
        return EBADF;
    }
    ++d->waits;
    return d->wait_error;
}

bool system_is_terminal(int fd)
{
    const Descriptor* const d = memory_system::find(fd);
    return d != nullptr && d->terminal;
}

// No files in the script: every one is missing.
int system_open_read(const char*)
{
    return -ENOENT;
}

void system_close(int)
{
}

std::int64_t system_regular_file_size(int)
{
    return -1;
}

void system_prefer_large_pages(void*, std::size_t)
{
}

double system_seconds()
{
    // 0, 1, 3, 6, 10, ... milliseconds: reading k is k (k + 1) / 2.
    const int k = memory_system::clock_readings++;
    return static_cast<double>(k) * static_cast<double>(k + 1) / 2.0 / 1000.0;
}

std::uint64_t system_address_space_left()
{
    // Looked up at each call, so a test can change the figure between calls.
    return memory_system::memory_figures().address_space_left;
}

std::uint64_t system_memory_available()
{
    return memory_system::memory_figures().available;
}

std::uint64_t system_peak_memory()
{
    return memory_system::memory_figures().peak;
}
