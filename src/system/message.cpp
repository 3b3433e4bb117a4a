/*
 * Assembles a message in a fixed buffer and writes it to standard error at the end. The append
 * methods all go through text, which cuts off what does not fit and keeps one byte free; send
 * spends that byte on the line end, so it comes last and only once. Patterns are expanded by
 * fill_text, which hands back the pieces one at a time to be appended.
 */
#include "system/message.h"

#include <cstring>

#include "catalog/catalog.h"
#include "system/system_io.h"

Message::Message(bool line_end_first)
{
    if (line_end_first) {
        buffer_[used_++] = '\n';
    }
}

Message& Message::text(std::string_view part)
{
    // One byte stays free for the line end of send.
    const std::size_t room = CAPACITY - 1 - used_;
    // With 509 bytes used the room is 2, so a part of 5 bytes adds only its first 2.
    const std::size_t count = part.size() < room ? part.size() : room;
    std::memcpy(buffer_.data() + used_, part.data(), count);
    used_ += count;
    return *this;
}

Message& Message::quoted(std::string_view bytes, bool shortened)
{
    constexpr std::string_view HEX = "0123456789ABCDEF";
    text("\"");
    for (const char c : bytes) {
        // A plain char may be negative from 0x80 up, and would then index HEX out of bounds.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
            text(std::string_view(&c, 1));
        } else {
            // A line feed, 0x0A, splits into 0 and 10 and becomes \x0A.
            const std::array<char, 4> escaped = {'\\', 'x', HEX[byte >> 4U], HEX[byte & 0xFU]};
            text(std::string_view(escaped.data(), escaped.size()));
        }
    }
    if (shortened) {
        text("...");
    }
    return text("\"");
}

Message& Message::filled(std::string_view pattern, std::string_view bytes, bool shortened,
                         std::string_view second)
{
    // The first argument stands for the quoted bytes: a piece at its
    // address is that argument.
    static constexpr char QUOTED[] = "";
    const std::string_view arguments[] = {std::string_view(QUOTED), second};
    fill_text(pattern, arguments, 2, [&](std::string_view piece) {
        if (piece.data() == QUOTED) {
            quoted(bytes, shortened);
        } else {
            text(piece);
        }
    });
    return *this;
}

Message& Message::fill(std::string_view pattern, std::string_view first)
{
    fill_text(pattern, &first, 1, [&](std::string_view piece) { text(piece); });
    return *this;
}

Message& Message::cause(int error)
{
    std::array<char, ERROR_TEXT_CAPACITY> description;
    const std::size_t length = describe_error(error, description.data());
    text(": ");
    return text(std::string_view(description.data(), length));
}

void Message::send()
{
    buffer_[used_++] = '\n';
    // Nothing is left to tell anyone when standard error fails as well.
    (void)write_all(STANDARD_ERROR, buffer_.data(), used_);
}
