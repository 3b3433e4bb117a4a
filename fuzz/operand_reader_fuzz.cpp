// Feeds arbitrary bytes to the operand reader the way the dialogue does and
// checks every word against a separate reading of the same bytes. When two
// operands come out, it runs the whole computation on them and checks the
// coefficients and the carried product against schoolbook multiplication.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/operand_reader.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/text_output.h"
#include "run/workspace.h"
#include "schoolbook.h"

namespace {

void require(bool condition, const char* broken)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", broken);
        std::abort();
    }
}

bool is_blank(std::uint8_t byte)
{
    switch (byte) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return true;
    default:
        return false;
    }
}

// What the reader must return for the word at the cursor, found without its
// character-by-character accumulation: the word is cut out first, then
// judged by its length after leading zeros.
struct ExpectedWord {
    WordStatus status = WordStatus::end_of_input;
    std::string value;  // its significant digits, "0" for zero
    bool line_ended = true;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;  // where reading goes on: past the word's terminator
};

ExpectedWord expect_word(const std::vector<std::uint8_t>& bytes, std::size_t cursor)
{
    ExpectedWord word;
    while (cursor < bytes.size() && is_blank(bytes[cursor])) {
        ++cursor;
    }
    word.begin = word.end = word.next = cursor;
    if (cursor == bytes.size()) {
        return word;
    }
    while (word.end < bytes.size() && !is_blank(bytes[word.end])) {
        ++word.end;
    }
    word.line_ended = word.end == bytes.size() || bytes[word.end] == '\n';
    word.next = word.end == bytes.size() ? word.end : word.end + 1;

    std::string body(bytes.begin() + static_cast<std::ptrdiff_t>(word.begin),
                     bytes.begin() + static_cast<std::ptrdiff_t>(word.end));
    if (body.front() == '+') {
        body.erase(0, 1);
    }
    if (body.empty() || body.find_first_not_of("0123456789") != std::string::npos) {
        word.status = WordStatus::not_a_number;
        return word;
    }
    // Leading zeros go, but the last digit stays: "000" is 0.
    body.erase(0, std::min(body.find_first_not_of('0'), body.size() - 1));
    if (body.size() > 64) {
        word.status = WordStatus::too_large;
        return word;
    }
    word.status = WordStatus::valid;
    word.value = body;
    return word;
}

void check_word(const OperandWord& got, const ExpectedWord& expected,
                const std::vector<std::uint8_t>& bytes)
{
    require(got.status == expected.status, "status");
    require(got.line_ended == expected.line_ended, "line_ended");
    if (got.status == WordStatus::valid) {
        require(got.value.decimal() == expected.value, "value");
    }
    const std::size_t length = expected.end - expected.begin;
    const std::size_t shown = length < SHOWN_WORD_CAPACITY ? length : SHOWN_WORD_CAPACITY;
    require(got.shown_length == shown, "shown_length");
    require(got.shortened == (length > SHOWN_WORD_CAPACITY), "shortened");
    require(shown == 0 || std::memcmp(got.shown.data(), bytes.data() + expected.begin, shown) == 0,
            "shown bytes");
}

std::int32_t padded_length(std::size_t digit_count)
{
    std::int32_t length = 2;
    while (static_cast<std::size_t>(length) < digit_count) {
        length *= 2;
    }
    return length;
}

void check_product(const Operand& m1, const Operand& m2)
{
    Workspace ws;
    set_operands(m1, m2, ws);
    compute_stages(ws);
    carry_product(ws);

    const std::string text1(m1.decimal());
    const std::string text2(m2.decimal());
    require(ws.length1 == padded_length(text1.size()) && ws.length2 == padded_length(text2.size()),
            "padded lengths");
    const std::int32_t n = ws.transform_size;
    require(n == 2 * std::max(ws.length1, ws.length2) && n >= 4 && n <= 128, "transform size");

    const std::vector<std::int64_t> convolution = schoolbook_convolution(text1, text2, n);
    for (std::int32_t k = 0; k < n; ++k) {
        const auto index = static_cast<std::size_t>(k);
        require(std::fabs(ws.coefficients[index] - static_cast<double>(convolution[index])) < 0.01,
                "coefficient rounds to the convolution");
        require(ws.carried.rounded[index] == convolution[index], "rounded coefficient");
    }
    require(ws.carried.outcome == CarryOutcome::complete && ws.carried.exact &&
                ws.carried.product() == schoolbook_product(text1, text2),
            "carried coefficients give m1 * m2");

    // The report is formatted in full (every real through the formatter)
    // into a sink that keeps nothing.
    struct Discard final : TextSink {
        int write(const char*, std::size_t) override
        {
            return 0;
        }
    } discard;
    TextOutput out(discard);
    report_stages(ws, out);
    report_product(ws, out);
    require(out.flush(), "report written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    InputReader input(bytes.data(), bytes.size());

    // A byte order mark at the very start is no part of the first word.
    std::size_t cursor = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        cursor = 3;
    }

    // The dialogue's loop: a rejected word drops the rest of its line.
    std::array<Operand, 2> operands{};
    std::size_t operand_count = 0;
    while (operand_count < operands.size()) {
        OperandWord word;
        read_operand(input, word);
        const ExpectedWord expected = expect_word(bytes, cursor);
        check_word(word, expected, bytes);
        cursor = expected.next;
        require(input.position() == cursor, "position after the word");
        if (word.status == WordStatus::end_of_input) {
            break;
        }
        if (word.status == WordStatus::valid) {
            operands[operand_count++] = word.value;
            continue;
        }
        if (!word.line_ended) {
            skip_line(input);
            while (cursor < size && bytes[cursor++] != '\n') {
            }
            require(input.position() == cursor, "position after the line");
        }
    }
    // The end of the input is final.
    if (operand_count < operands.size()) {
        require(input.get() == InputReader::END && input.position() == size,
                "nothing after the end");
    }

    if (operand_count == operands.size()) {
        wait_for_text(input);
        while (cursor < size && is_blank(bytes[cursor])) {
            ++cursor;
        }
        const std::size_t after_text = cursor < size ? cursor + 1 : size;
        require(input.position() == after_text, "position after the closing read");
        check_product(operands[0], operands[1]);
    }
    return 0;
}
