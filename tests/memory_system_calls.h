#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// A memory double of the system calls of system/system_calls.h, linked into
// the unit tests and the dialogue's fuzz target in place of the real ones.
// Descriptors 0, 1 and 2 each follow a script: the results their reads and
// writes give in turn, whether they are terminals, and what a wait gives.
// Everything written is kept. Any other descriptor is not open (EBADF).
namespace memory_system {

// One scripted result. A read returns the bytes (at most as many as asked;
// the rest stays for the next read) or fails with error. A write takes at
// most limit bytes (0: takes nothing) or fails with error.
struct Step {
    std::string bytes;
    std::size_t limit = 0;
    int error = 0;
    std::size_t repeat = 0;  // a read: the bytes come this many times more
    std::size_t offset = 0;  // of the bytes not yet read, this time through
};

inline Step data(std::string bytes)
{
    return {std::move(bytes), 0, 0};
}
// bytes, `times` times over, at the cost of one copy: a long input.
inline Step repeated(std::string bytes, std::size_t times)
{
    Step step = data(std::move(bytes));
    step.repeat = times > 0 ? times - 1 : 0;
    return step;
}
inline Step failure(int error)
{
    return {{}, 0, error};
}
inline Step takes(std::size_t limit)
{
    return {{}, limit, 0};
}

struct Descriptor {
    // Results of the next calls, in order. Once used up, a read gives the
    // end of the input (0) and a write takes everything.
    std::deque<Step> script;
    bool terminal = false;
    int wait_error = 0;  // what system_wait gives
    // Observed: every byte written, the number of read or write calls, of
    // waits, and of writes (not counting failed ones).
    std::string written;
    int calls = 0;
    int waits = 0;
    int writes = 0;
};

// What the memory calls report: address space left, memory available (both
// SYSTEM_MEMORY_UNKNOWN after reset) and the peak resident size (7.3 GiB
// after reset, a figure no test run reaches, so that the line that shows it
// is seen to come from here).
struct MemoryFigures {
    std::uint64_t address_space_left;
    std::uint64_t available;
    std::uint64_t peak;
};
MemoryFigures& memory_figures();

// Descriptor 0, 1 or 2.
Descriptor& descriptor(int fd);

// All three back to a fresh state: no input, writes taking everything, no
// terminal; the memory figures as above; and the clock (system_seconds) back to 0. Its k-th reading
// after that is k (k + 1) / 2 milliseconds, so that each interval between
// two readings is one millisecond longer than the one before.
void reset();

}  // namespace memory_system
