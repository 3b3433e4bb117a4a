#include "system/system_io.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "system/system_calls.h"

namespace {

struct ErrorText {
    int error;
    std::string_view text;
};

// The causes a read of standard input or a write of standard output can
// have in practice. Values a system lacks are left out.
constexpr ErrorText ERROR_TEXTS[] = {
    {EBADF, "ungültiger Dateideskriptor"},
    {EISDIR, "ist ein Verzeichnis"},
    {ENOSPC, "kein Platz mehr auf dem Gerät"},
    {EIO, "Ein-/Ausgabefehler"},
    {EPIPE, "Pipe ohne Leser"},
    {EFBIG, "Datei zu groß"},
    {EINVAL, "ungültiges Argument"},
    {EACCES, "Zugriff verweigert"},
    {EPERM, "Operation nicht erlaubt"},
    {EROFS, "Dateisystem nur lesbar"},
    {ENOMEM, "Speicher reicht nicht aus"},
    {ENXIO, "Gerät oder Adresse nicht vorhanden"},
    {ENODEV, "Gerät nicht vorhanden"},
    {EAGAIN, "Ressource vorübergehend nicht verfügbar"},
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, "Ressource vorübergehend nicht verfügbar"},
#endif
#ifdef EDQUOT
    {EDQUOT, "Speicherkontingent überschritten"},
#endif
#ifdef ECONNRESET
    {ECONNRESET, "Verbindung vom Gegenüber zurückgesetzt"},
#endif
#ifdef ETIMEDOUT
    {ETIMEDOUT, "Zeitüberschreitung"},
#endif
#ifdef ESTALE
    {ESTALE, "veraltete Dateizugriffsnummer (NFS)"},
#endif
};

static_assert(
    [] {
        for (const ErrorText& entry : ERROR_TEXTS) {
            if (entry.text.size() > ERROR_TEXT_CAPACITY) {
                return false;
            }
        }
        return true;
    }(),
    "every description fits ERROR_TEXT_CAPACITY");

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

std::size_t describe_error(int error, char* text)
{
    for (const ErrorText& entry : ERROR_TEXTS) {
        if (entry.error == error) {
            std::memcpy(text, entry.text.data(), entry.text.size());
            return entry.text.size();
        }
    }
    constexpr std::string_view PREFIX = "Fehlernummer ";
    std::memcpy(text, PREFIX.data(), PREFIX.size());
    char* const end = std::to_chars(text + PREFIX.size(), text + ERROR_TEXT_CAPACITY, error).ptr;
    return static_cast<std::size_t>(end - text);
}
