#pragma once

#include <cstddef>
#include <cstdint>

// The system calls behind system_io, one call each and no policy: no retry,
// no waiting, no error text. system_calls.cpp makes them on POSIX or
// Windows; a test program links a memory double of these functions instead,
// and the retries, waits and reports of system_io then run on its scripted
// results.

// One read(2) of at most capacity bytes (fewer where the system takes less
// in one call). Returns the number of bytes read, 0 at the end of the input,
// or minus the errno of the failure.
long system_read(int fd, char* buffer, std::size_t capacity);

// One write(2) of at most count bytes. Returns the number of bytes taken, or
// minus the errno of the failure.
long system_write(int fd, const char* data, std::size_t count);

// Blocks until fd can be read (or, with for_writing, written) without
// blocking, as poll(2) tells, or it has a condition (end, error) that the
// next call will report. Returns 0, or the errno of the failed wait (EBADF
// for a descriptor that is not open). Where the system cannot wait for a
// descriptor (Windows), returns EAGAIN.
int system_wait(int fd, bool for_writing);

bool system_is_terminal(int fd);

// open(2) of a file for reading (on Windows in binary mode). Returns the
// descriptor, or minus the errno of the failure.
int system_open_read(const char* path);

// close(2); the descriptor is gone whatever it returns.
void system_close(int fd);

// The size in bytes of the regular file open on fd (fstat(2)): one that two
// descriptors read independently, unlike a pipe or a terminal that both
// would share. -1 for anything else, or when fstat fails.
std::int64_t system_regular_file_size(int fd);

// Asks the system to back the given range, which starts on a 2 MiB
// boundary, with large pages (madvise(2) MADV_HUGEPAGE on Linux): long
// vectors then cost a fraction of the page faults. Only a hint: nothing is
// reported, and elsewhere it does nothing.
void system_prefer_large_pages(void* address, std::size_t size);

// A monotonic clock in seconds from an arbitrary start, for the times of
// steps that --explain reports (clock_gettime(2) CLOCK_MONOTONIC; on
// Windows the performance counter).
double system_seconds();

// What the system reports no figure for.
inline constexpr std::uint64_t SYSTEM_MEMORY_UNKNOWN = UINT64_MAX;

// The bytes of address space this process may still map: its soft
// RLIMIT_AS (getrlimit(2)) less what it has mapped already (VmSize, the
// first field of /proc/self/statm on Linux; elsewhere nothing is
// subtracted); on Windows the free part of its virtual address space
// (GlobalMemoryStatusEx). SYSTEM_MEMORY_UNKNOWN without a limit.
std::uint64_t system_address_space_left();

// The bytes of memory the system can hand out without swapping: MemAvailable
// of /proc/meminfo on Linux, the available physical memory on Windows;
// SYSTEM_MEMORY_UNKNOWN elsewhere or when it cannot be read.
std::uint64_t system_memory_available();

// The largest resident size of this process so far, in bytes (VmHWM of
// /proc/self/status on Linux, elsewhere getrusage(2) ru_maxrss;
// PeakWorkingSetSize on Windows); 0 where the system does not tell.
std::uint64_t system_peak_memory();
