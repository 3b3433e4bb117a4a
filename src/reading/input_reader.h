#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Buffered bytes from a file descriptor (the program's standard input) or
// from a fixed block of memory (tests and the fuzz harness).
//
// Reading from a descriptor, it asks the system for more only when the
// buffer is used up, so the dialogue can tell whether it waited for the user
// (see data_reads and last_read_ended_line). The end of the input is final:
// once a read returns nothing, or fails, no further read is made, as a
// terminal's end-of-file key would otherwise let the input go on.
//
// A UTF-8 byte order mark (EF BB BF), which some editors write at the start
// of a file, is skipped when it stands at the very start of the input.
class InputReader {
public:
    static constexpr int END = -1;

    explicit InputReader(int fd);
    InputReader(const unsigned char* data, std::size_t size);

    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // The next byte (0 to 255), or END.
    int get()
    {
        if (next_ == end_ && !refill()) {
            return END;
        }
        return data_[next_++];
    }

    // The next byte, like get, but left to be read again.
    int peek()
    {
        if (next_ == end_ && !refill()) {
            return END;
        }
        return data_[next_];
    }

    // The errno of the read that failed, 0 if none did.
    int error() const
    {
        return error_;
    }

    // How many bytes get has returned, a skipped byte order mark included.
    std::uint64_t position() const
    {
        return consumed_before_ + next_;
    }

    // How many reads have returned bytes, and whether the latest of them
    // ended with a line end (a terminal then has the cursor at the start of
    // a line, after echoing the line the user typed).
    std::uint64_t data_reads() const
    {
        return data_reads_;
    }
    bool last_read_ended_line() const
    {
        return last_read_ended_line_;
    }

private:
    static constexpr std::size_t CAPACITY = 16384;

    // Reads more into the buffer, the first time past a byte order mark;
    // false when the input has ended.
    bool refill();
    // Appends what one read gives; false when it gives nothing.
    bool read_more();
    void skip_byte_order_mark();

    int fd_ = -1;  // -1: the memory block is all there is
    const unsigned char* data_ = nullptr;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_before_ = 0;
    std::uint64_t data_reads_ = 0;
    bool last_read_ended_line_ = false;
    bool ended_ = false;
    bool mark_checked_ = false;
    int error_ = 0;
    std::array<unsigned char, CAPACITY> buffer_;  // filled before it is read
};
