#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Where a TextOutput's bytes go: standard output for the console program, a
// string for the web page, memory for the tests.
class TextSink {
public:
    // Takes all count bytes. Returns 0, or the errno of a failed write.
    virtual int write(const char* data, std::size_t count) = 0;

protected:
    TextSink() = default;
    TextSink(const TextSink&) = default;
    TextSink& operator=(const TextSink&) = default;
    ~TextSink() = default;
};

// A sink that appends to a string the caller owns: the page's texts and the
// Python module's.
class StringSink final : public TextSink {
public:
    explicit StringSink(std::string& text) : text_(text)
    {
    }

    int write(const char* data, std::size_t count) override
    {
        text_.append(data, count);
        return 0;
    }

private:
    std::string& text_;
};

// A transcript's bytes through one fixed buffer owned by the caller.
// Appending is a copy; the bytes reach the sink at flush, which the dialogue
// calls before every read so that a prompt is visible while the program
// waits, or when the buffer fills. After a failed write nothing more reaches
// the sink: the output would have a gap.
class TextOutput {
public:
    // A whole transcript for N = 32 is about 9 KiB, so one buffer holds a run
    // and the console's output goes out in one write per prompt.
    static constexpr std::size_t CAPACITY = 16384;
    // Texts up to this size are copied straight into the buffer.
    static constexpr std::size_t SHORT_TEXT_LIMIT = 256;

    explicit TextOutput(TextSink& sink) : sink_(sink)
    {
    }

    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // Returns room for exactly count more bytes at the end of the buffer and
    // counts them as written; the caller fills them before any other output
    // call. count <= SHORT_TEXT_LIMIT.
    char* space(std::size_t count)
    {
        char* first = reserve(count);
        used_ += count;
        return first;
    }

    // For a caller that writes whole lines at once: returns room for up to
    // count more bytes at the end of the buffer (count <= LINE_ROOM_LIMIT);
    // commit(end) then counts the bytes from there up to end as written. No
    // other output call in between.
    static constexpr std::size_t LINE_ROOM_LIMIT = 8192;
    char* room(std::size_t count)
    {
        return reserve(count);
    }
    void commit(const char* end)
    {
        used_ = static_cast<std::size_t>(end - buffer_.data());
    }

    // Inline, so that the copy of a literal of known size compiles to a few
    // moves instead of a call: a transcript has about 900 short texts.
    void text(std::string_view part)
    {
        if (part.size() <= SHORT_TEXT_LIMIT) {
            std::memcpy(space(part.size()), part.data(), part.size());
        } else {
            long_text(part);
        }
    }

    // As "%d" / "%lu": decimal, "-" for negatives, no width.
    void integer(std::int64_t value);

    // As "%+.10f".
    void real(double value);

    // Hands the buffered bytes to the sink. Returns false if this or any
    // earlier write failed.
    bool flush();

    // The errno of the first failed write, 0 if none failed.
    int error() const
    {
        return first_error_;
    }

private:
    static_assert(LINE_ROOM_LIMIT <= CAPACITY);

    char* reserve(std::size_t count)
    {
        if (CAPACITY - used_ < count) {
            drain();
        }
        return buffer_.data() + used_;
    }
    void long_text(std::string_view part);
    void drain();

    TextSink& sink_;
    std::size_t used_ = 0;
    int first_error_ = 0;
    std::array<char, CAPACITY> buffer_;  // only the first used_ bytes are read
};
