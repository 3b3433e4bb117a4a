#include "system/system_io.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "catalog/catalog.h"
#include "system/system_calls.h"

namespace {

struct ErrorText {
    int error;
    Text text;
};

// The causes a read of standard input or a write of standard output can
// have in practice. Values a system lacks are left out.
constexpr ErrorText ERROR_TEXTS[] = {
    {EBADF, Text::error_ebadf},
    {EISDIR, Text::error_eisdir},
    {ENOSPC, Text::error_enospc},
    {EIO, Text::error_eio},
    {EPIPE, Text::error_epipe},
    {EFBIG, Text::error_efbig},
    {EINVAL, Text::error_einval},
    {EACCES, Text::error_eacces},
    {EPERM, Text::error_eperm},
    {EROFS, Text::error_erofs},
    {ENOMEM, Text::error_enomem},
    {ENXIO, Text::error_enxio},
    {ENODEV, Text::error_enodev},
    {EAGAIN, Text::error_eagain},
    {ENOENT, Text::error_enoent},
    {ENOTDIR, Text::error_enotdir},
    {ENAMETOOLONG, Text::error_enametoolong},
#ifdef ELOOP
    {ELOOP, Text::error_eloop},
#endif
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, Text::error_eagain},
#endif
#ifdef EDQUOT
    {EDQUOT, Text::error_edquot},
#endif
#ifdef ECONNRESET
    {ECONNRESET, Text::error_econnreset},
#endif
#ifdef ETIMEDOUT
    {ETIMEDOUT, Text::error_etimedout},
#endif
#ifdef ESTALE
    {ESTALE, Text::error_estale},
#endif
};

// A descriptor left non-blocking (O_NONBLOCK), by the program before this
// one on a shared terminal or pipe, says so instead of waiting; the program
// then waits itself, in the system rather than in a loop.
bool would_block(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

ReadResult read_some(int fd, char* buffer, std::size_t capacity)
{
    for (;;) {
        const long got = system_read(fd, buffer, capacity);
        if (got >= 0) {
            return {static_cast<std::size_t>(got), 0};
        }
        const int error = static_cast<int>(-got);
        if (error == EINTR) {
            continue;
        }
        if (would_block(error)) {
            const int wait_error = system_wait(fd, false);
            if (wait_error != 0) {
                return {0, wait_error};
            }
            continue;
        }
        return {0, error};
    }
}

int write_all(int fd, const char* data, std::size_t count)
{
    while (count != 0) {
        const long written = system_write(fd, data, count);
        if (written < 0) {
            const int error = static_cast<int>(-written);
            if (error == EINTR) {
                continue;
            }
            if (would_block(error)) {
                const int wait_error = system_wait(fd, true);
                if (wait_error != 0) {
                    return wait_error;
                }
                continue;
            }
            return error;
        }
        if (written == 0) {
            // Nothing taken and no error: retrying could loop for ever.
            return EIO;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

bool is_terminal(int fd)
{
    return system_is_terminal(fd);
}

std::size_t describe_error(int error, char* description)
{
    std::string_view found;
    for (const ErrorText& entry : ERROR_TEXTS) {
        if (entry.error == error) {
            found = text(entry.text);
            break;
        }
    }
    // "Fehlernummer {1}": the number in its place.
    std::array<char, 16> number{};
    if (found.empty()) {
        found = text(Text::error_number);
        const char* const end =
            std::to_chars(number.data(), number.data() + number.size(), error).ptr;
        number[static_cast<std::size_t>(end - number.data())] = '\0';
    }
    std::size_t length = 0;
    const std::string_view argument(number.data());
    fill_text(found, &argument, 1, [&](std::string_view piece) {
        // A translation too long for the room is cut off.
        const std::size_t count = piece.size() < ERROR_TEXT_CAPACITY - length
                                      ? piece.size()
                                      : ERROR_TEXT_CAPACITY - length;
        std::memcpy(description + length, piece.data(), count);
        length += count;
    });
    return length;
}
