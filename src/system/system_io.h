#pragma once

#include <cstddef>

// The program's only system calls on its standard streams: reading, writing
// and asking whether a descriptor is a terminal. POSIX read/write/isatty, or
// _read/_write/_isatty from <io.h> on Windows.

inline constexpr int STANDARD_INPUT = 0;
inline constexpr int STANDARD_OUTPUT = 1;
inline constexpr int STANDARD_ERROR = 2;

struct ReadResult {
    std::size_t count = 0;  // bytes read; 0 at the end of the input or on an error
    int error = 0;          // errno of a failed read, 0 otherwise
};

// One read of at most capacity bytes; retried when a signal interrupts it.
ReadResult read_some(int fd, char* buffer, std::size_t capacity);

// Writes all count bytes, in as many calls as the system needs (one, unless
// the descriptor takes fewer bytes at a time). Returns 0, or the errno of the
// first failed call.
int write_all(int fd, const char* data, std::size_t count);

bool is_terminal(int fd);

// A German description of an errno value, the same in every locale: a fixed
// text for the common causes of a failed read or write, otherwise
// "Fehlernummer N". Writes at most ERROR_TEXT_CAPACITY bytes to text and
// returns how many.
inline constexpr std::size_t ERROR_TEXT_CAPACITY = 64;
std::size_t describe_error(int error, char* text);
