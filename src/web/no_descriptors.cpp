// The page's stand-in for the system calls: a page has no descriptors. Its
// readers take their bytes from memory and its text goes to a string, so
// nothing calls these; were one called, it would find no open descriptor,
// as a program whose standard streams are closed does.

#include <cerrno>

#include "system/system_calls.h"

long system_read(int, char*, std::size_t)
{
    return -EBADF;
}

long system_write(int, const char*, std::size_t)
{
    return -EBADF;
}

int system_wait(int, bool)
{
    return EBADF;
}

bool system_is_terminal(int)
{
    return false;
}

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
    return 0.0;
}

std::uint64_t system_address_space_left()
{
    return SYSTEM_MEMORY_UNKNOWN;
}

std::uint64_t system_memory_available()
{
    return SYSTEM_MEMORY_UNKNOWN;
}

std::uint64_t system_peak_memory()
{
    return 0;
}
