#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// A message for standard error, assembled in a buffer and written in one
// call, so that it costs one system call and is not cut into by another
// writer's output. Texts that do not fit are cut off; the longest message
// the program builds needs less than half the room.
class Message {
public:
    static constexpr std::size_t CAPACITY = 512;

    // With line_end_first, the message begins with a line end: on a terminal
    // whose cursor stands after a prompt, it then starts on a line of its
    // own.
    explicit Message(bool line_end_first = false);

    Message& text(std::string_view part);

    // Appends bytes in double quotes, each byte that is not printable ASCII
    // (and the quote and the backslash) as \xHH, and "..." before the closing
    // quote when shortened.
    Message& quoted(std::string_view bytes, bool shortened);

    // Appends a catalog text whose {1} is the bytes, quoted as by quoted,
    // and whose {2} is second as it stands.
    Message& filled(std::string_view pattern, std::string_view bytes, bool shortened,
                    std::string_view second = {});

    // Appends a catalog text whose {1} is first, as it stands.
    Message& fill(std::string_view pattern, std::string_view first);

    // Appends ": " and the description of an errno value in the current
    // language.
    Message& cause(int error);

    // Appends a line end and writes the message to standard error.
    void send();

    // The bytes appended so far, for a caller that shows the message
    // elsewhere.
    std::string_view content() const
    {
        return {buffer_.data(), used_};
    }

private:
    std::array<char, CAPACITY> buffer_;  // only the first used_ bytes are read
    std::size_t used_ = 0;
};
