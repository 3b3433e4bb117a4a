#include "reading/input_reader.h"

#include <cstring>

#include "system/system_io.h"

namespace {

constexpr std::array<unsigned char, 3> BYTE_ORDER_MARK = {0xEF, 0xBB, 0xBF};

}  // namespace

InputReader::InputReader(int fd) : fd_(fd)
{
    data_ = buffer_.data();
}

InputReader::InputReader(const unsigned char* data, std::size_t size)
    : data_(data), end_(size), ended_(true)
{
    skip_byte_order_mark();
}

bool InputReader::refill()
{
    if (!read_more()) {
        return false;
    }
    if (!mark_checked_) {
        skip_byte_order_mark();
        // The input may hold nothing but the mark.
        return next_ != end_ || refill();
    }
    return true;
}

bool InputReader::read_more()
{
    if (ended_) {
        return false;
    }
    // Bytes not yet taken move to the front; only the mark check leaves any.
    const std::size_t kept = end_ - next_;
    std::memmove(buffer_.data(), buffer_.data() + next_, kept);
    consumed_before_ += next_;
    next_ = 0;
    end_ = kept;

    const ReadResult read =
        read_some(fd_, reinterpret_cast<char*>(buffer_.data()) + kept, CAPACITY - kept);
    if (read.count == 0) {
        ended_ = true;
        error_ = read.error;
        return false;
    }
    end_ += read.count;
    ++data_reads_;
    last_read_ended_line_ = buffer_[end_ - 1] == '\n';
    return true;
}

void InputReader::skip_byte_order_mark()
{
    mark_checked_ = true;
    // Only as many bytes are read as it takes to tell: a terminal line never
    // holds a lone part of the mark, so this waits for nothing more than the
    // first line.
    for (std::size_t i = 0; i < BYTE_ORDER_MARK.size(); ++i) {
        if (end_ - next_ == i && !read_more()) {
            return;
        }
        if (data_[next_ + i] != BYTE_ORDER_MARK[i]) {
            return;
        }
    }
    next_ += BYTE_ORDER_MARK.size();
}
