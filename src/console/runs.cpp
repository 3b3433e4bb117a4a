#include "console/runs.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#include "catalog/catalog.h"
#include "console/command_line.h"
#include "reading/input_reader.h"
#include "reading/operand_reader.h"
#include "report/json_report.h"
#include "report/numpy_script.h"
#include "report/product_report.h"
#include "report/transcript.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/workspace.h"
#include "system/message.h"
#include "system/system_io.h"

namespace {

// Computes the run and appends its report: the JSON document, or the
// lengths, the stages and, with --product, the product block.
void report_run(const Operand& m1, const Operand& m2, const RunOptions& options, Workspace& ws,
                TextOutput& out)
{
    ws.two_pi = options.two_pi;
    ws.fft = options.fft;
    set_operands(m1, m2, ws);
    compute_stages(ws);
    if (options.numpy) {
        carry_product(ws);
        // The run as a command line, for the script's first comment.
        constexpr std::size_t TURN_SHOWN = 100;  // a longer turn is cut, with "..."
        std::array<char, 64 + TURN_SHOWN + std::size_t{2} * OPERAND_DIGIT_CAPACITY> command{};
        std::size_t size = 0;
        const auto add = [&](std::string_view part) {
            std::memcpy(command.data() + size, part.data(), part.size());
            size += part.size();
        };
        add("dftmul --numpy");
        add(options.fft ? " --fft" : "");
        add(options.product ? " --product" : "");
        if (options.two_pi_given) {
            add(" --two-pi=");
            add(options.turn_text.substr(0, TURN_SHOWN));
            add(options.turn_text.size() > TURN_SHOWN ? "..." : "");
        }
        add(" ");
        add(m1.decimal());
        add(" ");
        add(m2.decimal());
        report_numpy_script(ws, {command.data(), size}, options.turn_text, options.product, out);
        return;
    }
    if (options.json) {
        carry_product(ws);
        write_json_report(ws, out);
        return;
    }
    const ReportStyle style = report_style(options);
    report_transcript(ws, style, out);
    if (options.product) {
        carry_product(ws);
        report_product(ws, style, out);
    }
}

int finish(TextOutput& out)
{
    if (!out.flush()) {
        Message().text(text(Text::msg_write_failed)).cause(out.error()).send();
        return 1;
    }
    return 0;
}

}  // namespace

// Nothing to do at the end but free its memory: no destructor runs, so that
// the program needs no unwinding code for it.
static_assert(std::is_trivially_destructible_v<Session>);

Session* new_session()
{
    // std::malloc rather than new: the C++ runtime's operator new brings its
    // exception machinery into the program (100 KiB, and 16,000 instructions
    // at start-up to bind what it imports), for a failure the program
    // reports itself.
    void* const memory = std::malloc(sizeof(Session));
    if (memory == nullptr) {
        Message().text(text(Text::msg_no_memory)).cause(ENOMEM).send();
        return nullptr;
    }
    return new (memory) Session;
}

void delete_session(Session* session)
{
    std::free(session);
}

int StandardOutput::write(const char* data, std::size_t count)
{
    return write_all(STANDARD_OUTPUT, data, count);
}

int finish_rest(const InputRest& rest, int read_error)
{
    switch (rest.kind) {
    case InputRest::ended:
        return 0;
    case InputRest::read_failed:
        Message().text(text(Text::msg_read_failed)).cause(read_error).send();
        return 1;
    case InputRest::extra_word:
        break;
    }
    return refuse_extra_word(rest);
}

int finish_input(InputReader& input, bool line_ended)
{
    const bool terminal = is_terminal(STANDARD_INPUT);
    if (terminal && line_ended) {
        return 0;
    }
    InputRest rest;
    read_rest(input, terminal, rest);
    return finish_rest(rest, input.error());
}

int run_with_operands(const Operand& m1, const Operand& m2, const RunOptions& options)
{
    return with_session([&](Session& session) {
        report_run(m1, m2, options, session.ws, session.out);
        return finish(session.out);
    });
}

int run_json_from_input(const RunOptions& options)
{
    return with_session([&](Session& session) {
        std::array<OperandWord, 2> words;
        for (OperandWord& word : words) {
            read_operand(session.input, word);
            if (word.status != WordStatus::valid) {
                Message message;
                add_word_problem(word, session.input.error(), message);
                message.send();
                return 1;
            }
        }
        if (const int status = finish_input(session.input, words[1].line_ended); status != 0) {
            return status;
        }
        report_run(words[0].value, words[1].value, options, session.ws, session.out);
        return finish(session.out);
    });
}
