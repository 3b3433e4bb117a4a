#include "console/runs.h"

#include "console/input_reader.h"
#include "console/operand_reader.h"
#include "run/json_report.h"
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
    set_operands(m1, m2, ws);
    compute_stages(ws);
    if (options.json) {
        carry_product(ws);
        write_json_report(ws, out);
        return;
    }
    report_transcript(ws, out);
    if (options.product) {
        carry_product(ws);
        report_product(ws, out);
    }
}

int finish(TextOutput& out)
{
    if (!out.flush()) {
        Message()
            .text("dftmul: Fehler beim Schreiben der Standardausgabe")
            .cause(out.error())
            .send();
        return 1;
    }
    return 0;
}

}  // namespace

int StandardOutput::write(const char* data, std::size_t count)
{
    return write_all(STANDARD_OUTPUT, data, count);
}

int run_with_operands(const Operand& m1, const Operand& m2, const RunOptions& options)
{
    StandardOutput standard_output;
    TextOutput out(standard_output);
    Workspace ws;
    report_run(m1, m2, options, ws, out);
    return finish(out);
}

int run_json_from_input(const RunOptions& options)
{
    InputReader input(STANDARD_INPUT);
    std::array<OperandWord, 2> words;
    for (OperandWord& word : words) {
        read_operand(input, word);
        if (word.status != WordStatus::valid) {
            Message message;
            add_word_problem(word, input.error(), message);
            message.send();
            return 1;
        }
    }
    StandardOutput standard_output;
    TextOutput out(standard_output);
    Workspace ws;
    report_run(words[0].value, words[1].value, options, ws, out);
    return finish(out);
}
