#include "console/dialogue.h"

#include <cstdint>
#include <string_view>

#include "catalog/catalog.h"
#include "console/runs.h"
#include "reading/input_reader.h"
#include "reading/operand_reader.h"
#include "report/product_report.h"
#include "report/transcript.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/text_output.h"
#include "run/workspace.h"
#include "system/message.h"
#include "system/system_io.h"

namespace {

// Where the terminal's cursor stands, as far as the program can tell: after
// one of its prompts, or at the start of a line because the user's typed
// line was echoed there. Only terminals are tracked; when the streams are
// files or pipes, nothing is ever added to them.
class Screen {
public:
    explicit Screen(const InputReader& input)
        : input_(input),
          input_is_terminal_(is_terminal(STANDARD_INPUT)),
          output_is_terminal_(is_terminal(STANDARD_OUTPUT)),
          error_is_terminal_(is_terminal(STANDARD_ERROR))
    {
    }

    // A prompt has gone out to standard output.
    void prompted()
    {
        if (output_is_terminal_) {
            mid_line_ = true;
            after_echo_ = false;
        }
        reads_at_prompt_ = input_.data_reads();
    }

    // Input has been taken after a prompt. A terminal echoes what the user
    // types, so the cursor is at the start of a line if the last line read
    // from it ended with a line end; if nothing was read (the bytes were
    // typed before, or the end-of-file key was pressed), it has not moved.
    void took_input()
    {
        if (input_is_terminal_ && input_.data_reads() != reads_at_prompt_) {
            mid_line_ = !input_.last_read_ended_line();
            after_echo_ = mid_line_;
        }
    }

    // The text before a prompt: a line end when the cursor stands after
    // typed text that the end-of-file key handed over without a line end,
    // so that the prompt does not continue the user's line.
    std::string_view before_prompt() const
    {
        return output_is_terminal_ && after_echo_ ? "\n" : "";
    }

    // Whether an empty line typed at an operand prompt shows it again: only
    // where the user sees both the prompt and the line.
    bool repeats_prompt() const
    {
        return input_is_terminal_ && output_is_terminal_;
    }

    std::uint64_t reads_at_prompt() const
    {
        return reads_at_prompt_;
    }

    // A message for standard error that starts on a line of its own.
    Message message()
    {
        const bool line_end_first = error_is_terminal_ && mid_line_;
        if (error_is_terminal_) {
            mid_line_ = false;
            after_echo_ = false;
        }
        return Message(line_end_first);
    }

    // Ends the line of the last prompt before the program exits, so that the
    // shell's prompt does not continue it. Returns false if the output fails.
    bool finish(TextOutput& out)
    {
        if (output_is_terminal_ && mid_line_) {
            mid_line_ = false;
            out.text("\n");
        }
        return out.flush();
    }

private:
    const InputReader& input_;
    bool input_is_terminal_;
    bool output_is_terminal_;
    bool error_is_terminal_;
    bool mid_line_ = false;
    bool after_echo_ = false;  // mid-line because of echoed input
    std::uint64_t reads_at_prompt_ = 0;
};

void report_output_failure(Screen& screen, const TextOutput& out)
{
    screen.message().text(text(Text::msg_write_failed)).cause(out.error()).send();
}

// A failed read (standard input a directory, or closed, or a terminal that
// hung up) is no end of the input the user typed; saying so would mislead.
void report_input_failure(Screen& screen, const InputReader& input)
{
    screen.message().text(text(Text::msg_read_failed)).cause(input.error()).send();
}

void report_word_problem(Screen& screen, const InputReader& input, const OperandWord& word)
{
    Message message = screen.message();
    add_word_problem(word, input.error(), message).send();
}

// Shows prompt and has it reach the screen before the next read. Returns
// false, after saying why, when the output fails.
bool show_prompt(std::string_view prompt, Screen& screen, TextOutput& out)
{
    out.text(screen.before_prompt());
    out.text(prompt);
    if (!out.flush()) {
        report_output_failure(screen, out);
        return false;
    }
    screen.prompted();
    return true;
}

// Shows prompt and reads words until one is a valid operand; a rejected word
// is reported, the rest of its line dropped, and the prompt shown again.
// Returns false, after saying why, when the input ends or cannot be read, or
// the output fails.
bool ask_operand(std::string_view prompt, InputReader& input, Screen& screen, TextOutput& out,
                 Operand& operand)
{
    for (;;) {
        if (!show_prompt(prompt, screen, out)) {
            return false;
        }
        if (screen.repeats_prompt() && skip_empty_line(input, screen.reads_at_prompt())) {
            screen.took_input();
            continue;
        }
        OperandWord word;
        read_operand(input, word);
        screen.took_input();
        switch (word.status) {
        case WordStatus::valid:
            operand = word.value;
            return true;
        case WordStatus::end_of_input:
        case WordStatus::read_failed:
            report_word_problem(screen, input, word);
            return false;
        case WordStatus::not_a_number:
        case WordStatus::too_large:
            report_word_problem(screen, input, word);
            if (!word.line_ended) {
                skip_line(input);
            }
            break;
        }
    }
}

// The dialogue proper; the caller ends the prompt's line.
int converse(const RunOptions& options, InputReader& input, Screen& screen, TextOutput& out,
             Workspace& ws)
{
    Operand m1;
    Operand m2;
    if (!ask_operand(text(Text::prompt_m1), input, screen, out, m1) ||
        !ask_operand(text(Text::prompt_m2), input, screen, out, m2)) {
        return 1;
    }

    ws.two_pi = options.two_pi;
    ws.fft = options.fft;
    set_operands(m1, m2, ws);

    // Ends the second prompt's line (piped input is not echoed after it).
    out.text("\n");
    compute_stages(ws);
    const ReportStyle style = report_style(options);
    report_transcript(ws, style, out);
    if (options.product) {
        carry_product(ws);
        report_product(ws, style, out);
    }

    // The German u-umlaut goes out as UTF-8 (C3 BC), like every text of the
    // program, for today's terminals.
    if (!show_prompt(text(Text::closing_prompt), screen, out)) {
        return 1;
    }
    wait_for_text(input);
    screen.took_input();
    // The transcript is complete, but a failed read is still a fault the
    // caller must hear of (a connection reset, a terminal that hung up).
    if (input.error() != 0) {
        report_input_failure(screen, input);
        return 1;
    }
    return 0;
}

// The dialogue on the session's parts, ending the last prompt's line.
int run_session(const RunOptions& options, Session& session)
{
    Screen screen(session.input);
    const int status = converse(options, session.input, screen, session.out, session.ws);
    if (!screen.finish(session.out) && status == 0) {
        report_output_failure(screen, session.out);
        return 1;
    }
    return status;
}

}  // namespace

int run_dialogue(const RunOptions& options)
{
    return with_session([&](Session& session) { return run_session(options, session); });
}
