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

#include "input_model.h"
#include "reading/operand_reader.h"
#include "report/product_report.h"
#include "report/transcript.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/text_output.h"
#include "run/workspace.h"
#include "schoolbook.h"

namespace {

using input_model::ExpectedWord;
using input_model::is_blank;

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
    std::size_t cursor = input_model::start_of_input(bytes);

    // The dialogue's loop: a rejected word drops the rest of its line.
    std::array<Operand, 2> operands{};
    std::size_t operand_count = 0;
    while (operand_count < operands.size()) {
        OperandWord word;
        read_operand(input, word);
        const ExpectedWord expected = input_model::expect_word(bytes, cursor);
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
            cursor = input_model::skip_rest_of_line(bytes, cursor);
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
