/*
 * Wraps reading, writing, waiting, file, memory and clock calls in one set of functions, with a
 * Windows and a POSIX body chosen at compile time. Failures come back as return values, so callers
 * need not look at errno. On Linux the memory figures come from /proc: read_proc_file fills a
 * buffer of the caller, and number_at and number_after parse it within the length returned.
 * Nothing is remembered from one call to the next.
 */
#include "system/system_calls.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// (after windows.h; version 2 names K32GetProcessMemoryInfo of kernel32,
// so that no psapi library is linked)
#define PSAPI_VERSION 2
#include <psapi.h>
#else
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

#ifdef _WIN32
// The Windows calls take and return int counts.
constexpr std::size_t LARGEST_CALL = INT_MAX;
#else
// POSIX leaves a count above SSIZE_MAX to the implementation, and the byte count returned could
// not express it.
constexpr std::size_t LARGEST_CALL = SSIZE_MAX;
#endif

// A request cut down here looks like any short read or write: the caller learns of it only from
// the smaller count returned.
std::size_t capped(std::size_t count)
{
    return count < LARGEST_CALL ? count : LARGEST_CALL;
}

}  // namespace

#ifdef _WIN32

long system_read(int fd, char* buffer, std::size_t capacity)
{
    const int got = _read(fd, buffer, static_cast<unsigned>(capped(capacity)));
    return got >= 0 ? got : -errno;
}

long system_write(int fd, const char* data, std::size_t count)
{
    const int written = _write(fd, data, static_cast<unsigned>(capped(count)));
    return written >= 0 ? written : -errno;
}

int system_wait(int, bool)
{
    return EAGAIN;
}

bool system_is_terminal(int fd)
{
    return _isatty(fd) != 0;
}

int system_open_read(const char* path)
{
    // In text mode the C library would turn CR LF into LF and take a byte 0x1A for the end of the
    // file.
    const int fd = _open(path, _O_RDONLY | _O_BINARY);
    return fd >= 0 ? fd : -errno;
}

void system_close(int fd)
{
    _close(fd);
}

std::int64_t system_regular_file_size(int fd)
{
    struct _stat64 status {};
    // The 64-bit variant reports sizes beyond 2 GiB. The type is tested because st_size means a
    // file's length only for regular files.
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

std::uint64_t system_address_space_left()
{
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the structure's size is filled in before the call.
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status) == 0) {
        return SYSTEM_MEMORY_UNKNOWN;
    }
    return status.ullAvailVirtual;
}

std::uint64_t system_memory_available()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status) == 0) {
        return SYSTEM_MEMORY_UNKNOWN;
    }
    return status.ullAvailPhys;
}

std::uint64_t system_peak_memory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) {
        return 0;
    }
    return counters.PeakWorkingSetSize;
}

double system_seconds()
{
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    // Ticks divided by ticks per second: 25,000,000 at a frequency of 10,000,000 give 2.5 seconds.
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

#else

long system_read(int fd, char* buffer, std::size_t capacity)
{
    const ssize_t got = ::read(fd, buffer, capped(capacity));
    return got >= 0 ? static_cast<long>(got) : -errno;
}

long system_write(int fd, const char* data, std::size_t count)
{
    const ssize_t written = ::write(fd, data, capped(count));
    return written >= 0 ? static_cast<long>(written) : -errno;
}

// Waits with poll and starts over when a signal interrupts it. A hang-up or an error on the
// descriptor also counts as ready and returns 0.
int system_wait(int fd, bool for_writing)
{
    pollfd request{};
    request.fd = fd;
    request.events = for_writing ? POLLOUT : POLLIN;
    for (;;) {
        // No time limit: the program has nothing to do until the descriptor is ready.
        const int ready = ::poll(&request, 1, -1);
        if (ready > 0) {
            // For a descriptor that is not open, poll does not fail but returns a positive count
            // with POLLNVAL set, so without this test it would pass for ready.
            return (request.revents & POLLNVAL) != 0 ? EBADF : 0;
        }
        if (ready < 0 && errno != EINTR) {
            return errno;
        }
    }
}

bool system_is_terminal(int fd)
{
    return ::isatty(fd) != 0;
}

int system_open_read(const char* path)
{
    const int fd = ::open(path, O_RDONLY);
    return fd >= 0 ? fd : -errno;
}

void system_close(int fd)
{
    ::close(fd);
}

std::int64_t system_regular_file_size(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

namespace {

#ifdef __linux__
// The first bytes of a file of /proc (a few KiB at most), as one text; an
// empty one if it cannot be read.
std::size_t read_proc_file(const char* path, char* buffer, std::size_t capacity)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    std::size_t used = 0;
    // One read may deliver only part of the text, so reading goes on until the end, an error or a
    // full buffer.
    while (used < capacity) {
        const ssize_t got = ::read(fd, buffer + used, capacity - used);
        if (got <= 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // No terminating null is added; the text is valid only together with this length.
    return used;
}

// The decimal number after `at` and any blanks, or SYSTEM_MEMORY_UNKNOWN
// without one.
std::uint64_t number_at(const char* at, const char* end)
{
    while (at < end && (*at == ' ' || *at == '\t')) {
        ++at;
    }
    // The end is tested first, so that *at is never read beyond the text.
    if (at == end || *at < '0' || *at > '9') {
        return SYSTEM_MEMORY_UNKNOWN;
    }
    std::uint64_t value = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
        // The digits "204" build up as 2, 20, 204; the first other character, such as the blank
        // before "kB", ends the number.
        value = value * 10 + static_cast<std::uint64_t>(*at - '0');
    }
    return value;
}

// The number on the line of text that starts with key ("VmHWM:"), or
// SYSTEM_MEMORY_UNKNOWN without one.
std::uint64_t number_after(const char* text, std::size_t length, const char* key)
{
    // Tries the key at each line start. A number cut off by the end of the text would come back as
    // its leading digits, so the buffer must reach past the wanted line.
    std::size_t key_length = 0;
    while (key[key_length] != '\0') {
        ++key_length;
    }
    for (std::size_t at = 0; at + key_length <= length; ++at) {
        bool found = at == 0 || text[at - 1] == '\n';
        // Once found is false the loop stops, so positions inside a line cost no comparison of the
        // key.
        for (std::size_t i = 0; found && i < key_length; ++i) {
            found = text[at + i] == key[i];
        }
        if (found) {
            return number_at(text + at + key_length, text + length);
        }
    }
    return SYSTEM_MEMORY_UNKNOWN;
}
#endif

}  // namespace

std::uint64_t system_address_space_left()
{
    rlimit limit{};
    // No limit has to be told apart here, before the cast would turn RLIM_INFINITY into an
    // ordinary number.
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return SYSTEM_MEMORY_UNKNOWN;
    }
    const auto allowed = static_cast<std::uint64_t>(limit.rlim_cur);
    // Stays 0 when the mapped size cannot be found, and the whole limit then counts as free.
    std::uint64_t mapped = 0;
#ifdef __linux__
    char statm[128];
    const std::size_t length = read_proc_file("/proc/self/statm", statm, sizeof statm);
    const std::uint64_t pages = number_at(statm, statm + length);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages != SYSTEM_MEMORY_UNKNOWN && page_size > 0) {
        // The file counts in pages: 1000 pages of 4096 bytes are 4,096,000 bytes.
        mapped = pages * static_cast<std::uint64_t>(page_size);
    }
#endif
    // The limit can be lowered below what is already mapped; the unsigned difference would then
    // wrap around to a huge figure.
    return allowed > mapped ? allowed - mapped : 0;
}

std::uint64_t system_memory_available()
{
#ifdef __linux__
    // MemAvailable is the third line of about fifty, each below 40 bytes.
    char meminfo[512];
    const std::size_t length = read_proc_file("/proc/meminfo", meminfo, sizeof meminfo);
    const std::uint64_t kib = number_after(meminfo, length, "MemAvailable:");
    if (kib != SYSTEM_MEMORY_UNKNOWN) {
        // The file gives KiB: 2048 becomes 2,097,152 bytes.
        return kib * 1024;
    }
#endif
    return SYSTEM_MEMORY_UNKNOWN;
}

std::uint64_t system_peak_memory()
{
#ifdef __linux__
    // VmHWM of /proc/self/status rather than ru_maxrss, which Linux carries
    // over from the process that called execve: a program started by a
    // large one (a test in Python holding a gigabyte) would report that
    // one's size.
    char status[4096];
    const std::size_t length = read_proc_file("/proc/self/status", status, sizeof status);
    const std::uint64_t kib = number_after(status, length, "VmHWM:");
    if (kib != SYSTEM_MEMORY_UNKNOWN) {
        return kib * 1024;
    }
#endif
    // Reached on other systems, and on Linux when the status file gives no figure.
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss <= 0) {
        return 0;
    }
#ifdef __APPLE__
    return static_cast<std::uint64_t>(usage.ru_maxrss);  // bytes there
#else
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // KiB
#endif
}

double system_seconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 seconds and 500,000,000 nanoseconds give 12.5. The monotonic clock does not jump when the
    // date is set, so differences of two readings stay meaningful.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE)

// The result is dropped because a refusal changes only the speed: the range stays usable with
// small pages.
void system_prefer_large_pages(void* address, std::size_t size)
{
    (void)::madvise(address, size, MADV_HUGEPAGE);
}

#else

void system_prefer_large_pages(void*, std::size_t)
{
}

#endif
