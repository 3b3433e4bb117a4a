#include "dialogue/dialogue.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "dialogue/console_output.h"
#include "dialogue/operand_reader.h"
#include "dialogue/stages.h"
#include "dialogue/workspace.h"

namespace {

void report_output_failure()
{
    std::fputs("dftmul: Fehler beim Schreiben der Standardausgabe\n", stderr);
}

// Quotes the shown part of a rejected word, escaping every byte that is not
// printable ASCII (and the quote and backslash) as \xHH.
void put_quoted_word(const OperandWord& word)
{
    std::fputc('"', stderr);
    for (std::size_t i = 0; i < word.shown_length; ++i) {
        const auto byte = static_cast<unsigned char>(word.shown[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", static_cast<unsigned>(byte));
        }
    }
    if (word.shortened) {
        std::fputs("...", stderr);
    }
    std::fputc('"', stderr);
}

void report_rejected(const OperandWord& word)
{
    std::fputs("dftmul: ", stderr);
    put_quoted_word(word);
    std::fputs(word.status == WordStatus::too_large ? " ist zu groß" : " ist keine gültige Zahl",
               stderr);
    std::fprintf(stderr, "; erlaubt sind ganze Zahlen von 0 bis %llu\n",
                 static_cast<unsigned long long>(OPERAND_MAX));
}

// Shows prompt and reads words until one is a valid operand; a rejected word
// is reported, the rest of its line dropped, and the prompt shown again.
// Returns false, after saying why, when the input ends or cannot be read, or
// the output fails.
bool ask_operand(std::string_view prompt, std::uint32_t& operand)
{
    for (;;) {
        put_text(prompt);
        if (!flush_output()) {
            report_output_failure();
            return false;
        }
        OperandWord word;
        read_operand(stdin, word);
        switch (word.status) {
        case WordStatus::valid:
            operand = word.value;
            return true;
        case WordStatus::end_of_input:
            // A failed read (standard input a directory, or closed) is no
            // end of the input the user typed; saying so would mislead.
            std::fputs(std::ferror(stdin) != 0
                           ? "dftmul: Fehler beim Lesen der Standardeingabe\n"
                           : "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind\n",
                       stderr);
            return false;
        case WordStatus::not_a_number:
        case WordStatus::too_large:
            report_rejected(word);
            if (!word.line_ended) {
                skip_line(stdin);
            }
            break;
        }
    }
}

}  // namespace

int run_dialogue()
{
    std::uint32_t m1 = 0;
    std::uint32_t m2 = 0;
    if (!ask_operand("Multiplikand  m1 eingeben:", m1) ||
        !ask_operand("Multiplikator m2 eingeben:", m2)) {
        return 1;
    }

    Workspace ws;
    set_operands(m1, m2, ws);

    put_text("\nlaenge ist:");
    put_integer(ws.length1);
    put_text("\nlaenge ist:");
    put_integer(ws.length2);
    put_text("\n");

    run_stages(ws);

    // The u-umlaut goes out as UTF-8 (C3 BC), like every text of the program,
    // for today's terminals.
    put_text("Taste und Return drücken");
    if (!flush_output()) {
        report_output_failure();
        return 1;
    }
    wait_for_text(stdin);
    return 0;
}
