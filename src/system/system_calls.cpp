#include "system/system_calls.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <poll.h>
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
constexpr std::size_t LARGEST_CALL = SSIZE_MAX;
#endif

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
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

double system_seconds()
{
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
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

int system_wait(int fd, bool for_writing)
{
    pollfd request{};
    request.fd = fd;
    request.events = for_writing ? POLLOUT : POLLIN;
    for (;;) {
        // No time limit: the program has nothing to do until the descriptor is ready.
        const int ready = ::poll(&request, 1, -1);
        if (ready > 0) {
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

double system_seconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE)

void system_prefer_large_pages(void* address, std::size_t size)
{
    (void)::madvise(address, size, MADV_HUGEPAGE);
}

#else

void system_prefer_large_pages(void*, std::size_t)
{
}

#endif
