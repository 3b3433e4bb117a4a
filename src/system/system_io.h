#pragma once

#include <cstddef>

// The program's reads and writes of its standard streams, and whether each
// is a terminal: the policy over the bare calls of system_calls.h (retries,
// waiting, the German causes).

inline constexpr int STANDARD_INPUT = 0;
inline constexpr int STANDARD_OUTPUT = 1;
inline constexpr int STANDARD_ERROR = 2;

struct ReadResult {
    std::size_t count = 0;  // bytes read; 0 at the end of the input or on an error
    int error = 0;          // errno of a failed read, 0 otherwise
};

// One read of at most capacity bytes; retried when a signal interrupts it.
// On a descriptor left non-blocking (EAGAIN), it waits until data, the end
// or an error comes, as a blocking read would.
ReadResult read_some(int fd, char* buffer, std::size_t capacity);

// Writes all count bytes, in as many calls as the system needs (one, unless
// the descriptor takes fewer bytes at a time), retried after a signal and
// waiting while a non-blocking descriptor is full. Returns 0, or the errno
// of the first failed call (EIO for a call that takes nothing).
int write_all(int fd, const char* data, std::size_t count);

bool is_terminal(int fd);

// A description of an errno value in the current language (catalog/catalog.h),
// the same in every locale: a fixed
// text for the common causes of a failed read or write, otherwise
// "Fehlernummer N" ("error number N"). Writes at most ERROR_TEXT_CAPACITY bytes to description and
// returns how many.
inline constexpr std::size_t ERROR_TEXT_CAPACITY = 64;
std::size_t describe_error(int error, char* description);
