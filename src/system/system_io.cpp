#include "system/system_io.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The Windows calls take and return int counts.
constexpr std::size_t LARGEST_CALL = INT_MAX;

long system_read(int fd, char* buffer, std::size_t capacity)
{
    return _read(fd, buffer, static_cast<unsigned>(capacity));
}

long system_write(int fd, const char* data, std::size_t count)
{
    return _write(fd, data, static_cast<unsigned>(count));
}
#else
constexpr std::size_t LARGEST_CALL = SSIZE_MAX;

long system_read(int fd, char* buffer, std::size_t capacity)
{
    return ::read(fd, buffer, capacity);
}

long system_write(int fd, const char* data, std::size_t count)
{
    return ::write(fd, data, count);
}
#endif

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

}  // namespace

ReadResult read_some(int fd, char* buffer, std::size_t capacity)
{
    const std::size_t asked = capacity < LARGEST_CALL ? capacity : LARGEST_CALL;
    for (;;) {
        const long got = system_read(fd, buffer, asked);
        if (got >= 0) {
            return {static_cast<std::size_t>(got), 0};
        }
        if (errno != EINTR) {
            return {0, errno};
        }
    }
}

int write_all(int fd, const char* data, std::size_t count)
{
    while (count != 0) {
        const std::size_t part = count < LARGEST_CALL ? count : LARGEST_CALL;
        const long written = system_write(fd, data, part);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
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
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return ::isatty(fd) != 0;
#endif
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
