#include "console/command_line.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "bignum/big_product.h"
#include "console/dialogue.h"
#include "console/operand_reader.h"
#include "console/quiet_run.h"
#include "console/runs.h"
#include "run/turn.h"
#include "system/message.h"
#include "system/system_io.h"

#if !defined(DFTMUL_VERSION) || !defined(DFTMUL_COPYRIGHT)
#error \
    "DFTMUL_VERSION must hold the project's version, DFTMUL_COPYRIGHT the year and holder of LICENSE"
#endif

namespace {

constexpr int REFUSED = 2;

// An argument is quoted up to this many bytes.
constexpr std::size_t SHOWN_ARGUMENT_CAPACITY = 64;

constexpr std::string_view HELP =
    "Aufruf: dftmul [OPTION...]\n"
    "        dftmul [OPTION...] M1 M2\n"
    "        dftmul -q [--group=K] [--explain] [M1 M2]\n"
    "\n"
    "Multipliziert zwei ganze Zahlen mit höchstens 64 Ziffern über eine diskrete\n"
    "Fourier-Transformation ihrer Dezimalziffern und zeigt jeden Zwischenschritt.\n"
    "Ohne Zahlen als Argumente fragt das Programm nach ihnen: sie werden nach den\n"
    "Aufforderungen auf der Standardeingabe eingegeben, und zum Schluss wartet es\n"
    "auf eine Zeile mit Text. Mit M1 und M2 liest es nichts und zeigt die Schritte\n"
    "ab den Längen der Ziffernvektoren bis zu den Koeffizienten.\n"
    "\n"
    "  --product      danach das Produkt: jeder Koeffizient gerundet, mit Übertrag\n"
    "                 von Stelle zu Stelle, und die Probe mit der Schulmethode\n"
    "  --two-pi=WERT  die volle Umdrehung der Einheitswurzeln statt 6.28318\n"
    "                 (eine Dezimalzahl von 0.000001 bis 8)\n"
    "  --json         statt des Protokolls ein JSON-Dokument mit allen Werten;\n"
    "                 ohne M1 und M2 liest es beide ohne Aufforderung\n"
    "  -q, --quiet    nur das exakte Produkt, für Zahlen mit bis zu 1000000\n"
    "                 Ziffern: eine FFT über Gruppen von K Ziffern, vorab als exakt\n"
    "                 bewiesen und danach mit Resten modulo Primzahlen geprüft;\n"
    "                 ohne M1 und M2 liest es beide ohne Aufforderung\n"
    "  --group=K      mit -q: K Ziffern je Gruppe (1 bis 9) statt des größten\n"
    "                 bewiesenen K; ohne Beweis nur, wenn die Probe stimmt\n"
    "  --explain      mit -q: vor dem Produkt Zeilen \"# \" mit N, K, Schranke,\n"
    "                 beobachtetem Fehler, Operationszahlen und Zeiten\n"
    "  --help         diese Hilfe zeigen und beenden\n"
    "  --version      Programmnamen und Version zeigen und beenden\n"
    "  --             beendet die Optionen\n"
    "\n"
    "Exit-Status:\n"
    "  0  der Lauf ist vollständig (oder --help, --version)\n"
    "  1  die Eingabe endete (mit --json oder -q: oder war ungültig), bevor beide\n"
    "     Zahlen gelesen waren, die Standardeingabe war nicht lesbar, die\n"
    "     Standardausgabe nicht schreibbar oder (mit -q) das Produkt nicht als\n"
    "     exakt erwiesen\n"
    "  2  ein ungültiges Argument\n"
    "\n"
    "Vollständige Anleitung: \"man dftmul\" (auf Deutsch: \"man -L de dftmul\")\n";

// In the form of GNU programs: name and version, copyright, licence, warranty.
constexpr std::string_view VERSION =
    "dftmul " DFTMUL_VERSION
    "\n"
    "Copyright (C) " DFTMUL_COPYRIGHT
    "\n"
    "Lizenz MIT: <https://opensource.org/license/mit>\n"
    "Dies ist freie Software: Sie können sie verändern und weitergeben.\n"
    "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n";

int print(std::string_view text)
{
    const int error = write_all(STANDARD_OUTPUT, text.data(), text.size());
    if (error != 0) {
        Message().text("dftmul: Fehler beim Schreiben der Standardausgabe").cause(error).send();
        return 1;
    }
    return 0;
}

// An argument quoted as the messages show it: at most
// SHOWN_ARGUMENT_CAPACITY bytes, then "...".
Message& quote(std::string_view argument, Message& message)
{
    return message.quoted(argument.substr(0, SHOWN_ARGUMENT_CAPACITY),
                          argument.size() > SHOWN_ARGUMENT_CAPACITY);
}

int refuse(Message& message)
{
    message.text("; Hilfe mit \"dftmul --help\"").send();
    return REFUSED;
}

int refuse_option(std::string_view argument)
{
    Message message;
    quote(argument, message.text("dftmul: unbekannte Option "));
    return refuse(message);
}

// What the arguments ask for: an action (--help, --version) or a run.
struct CommandLine {
    std::string_view action;
    RunOptions options;
    std::array<Operand, 2> operands;
    std::array<std::string_view, 2> long_operands;  // with -q: their significant digits
    int operand_count = 0;
};

constexpr std::string_view TWO_PI_OPTION = "--two-pi";
constexpr std::string_view GROUP_OPTION = "--group";

// -q decides the limit of the operands, wherever it stands among the
// options.
bool asks_quiet(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            return false;
        }
        if (argument == "-q" || argument == "--quiet") {
            return true;
        }
    }
    return false;
}

// Checks the options that -q does not combine with, once all are read.
int check_quiet_options(const RunOptions& options)
{
    if (options.quiet && options.two_pi_given) {
        Message message;
        message.text("dftmul: --two-pi gilt nicht mit -q: -q rechnet mit 2π auf volle Genauigkeit");
        return refuse(message);
    }
    if (options.quiet && options.json) {
        Message message;
        message.text("dftmul: --json gilt nicht mit -q: -q gibt nur das Produkt aus");
        return refuse(message);
    }
    if (!options.quiet && options.group != 0) {
        Message message;
        message.text("dftmul: --group gilt nur mit -q");
        return refuse(message);
    }
    return 0;
}

// Reads every argument into command_line. Returns 0, or REFUSED after the
// message about the first argument that is refused.
int parse(int argc, const char* const* argv, CommandLine& command_line)
{
    bool options_ended = false;
    std::string_view first_operand;
    command_line.options.quiet = asks_quiet(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // GNU style: options and operands in any order; after "--" nothing is
        // an option, whatever its form; "-" alone is an operand.
        const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
        if (!is_option) {
            if (command_line.operand_count == 2) {
                Message message;
                quote(argument, message.text("dftmul: überzähliges Argument "))
                    .text(" (höchstens zwei Zahlen)");
                return refuse(message);
            }
            const auto index = static_cast<std::size_t>(command_line.operand_count);
            if (command_line.options.quiet) {
                const WordStatus status = classify_long_word(argument, BIG_OPERAND_DIGIT_CAPACITY,
                                                             command_line.long_operands[index]);
                if (status != WordStatus::valid) {
                    Message message;
                    add_refusal(status, BIG_DIGIT_LIMIT_TEXT,
                                quote(argument, message.text("dftmul: Argument ")));
                    return refuse(message);
                }
            } else {
                OperandWord word;
                classify_word(argument, word);
                if (word.status != WordStatus::valid) {
                    Message message;
                    add_refusal(word.status, quote(argument, message.text("dftmul: Argument ")));
                    return refuse(message);
                }
                command_line.operands[index] = word.value;
            }
            if (command_line.operand_count == 0) {
                first_operand = argument;
            }
            ++command_line.operand_count;
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--help" || argument == "--version") {
            if (command_line.action.empty()) {
                command_line.action = argument;
            }
        } else if (argument == "--product") {
            command_line.options.product = true;
        } else if (argument == "--json") {
            command_line.options.json = true;
        } else if (argument == "-q" || argument == "--quiet") {
            // Read by asks_quiet already.
        } else if (argument == "--explain") {
            command_line.options.explain = true;
        } else if (argument == GROUP_OPTION ||
                   (argument.starts_with(GROUP_OPTION) && argument[GROUP_OPTION.size()] == '=')) {
            std::string_view value = argument;
            value.remove_prefix(value.size() > GROUP_OPTION.size() ? GROUP_OPTION.size() + 1
                                                                   : GROUP_OPTION.size());
            if (value.size() != 1 || value[0] < '0' + BIG_GROUP_MINIMUM ||
                value[0] > '0' + BIG_GROUP_MAXIMUM) {
                Message message;
                quote(value, message.text("dftmul: ungültiger Wert "))
                    .text(" für --group; erlaubt sind die Ziffernzahlen 1 bis 9");
                return refuse(message);
            }
            command_line.options.group = value[0] - '0';
        } else if (argument == TWO_PI_OPTION) {
            Message message;
            message.text("dftmul: Option \"--two-pi\" braucht einen Wert: --two-pi=WERT");
            return refuse(message);
        } else if (argument.starts_with(TWO_PI_OPTION) && argument[TWO_PI_OPTION.size()] == '=') {
            // The last one counts, as with every repeated option.
            std::string_view value = argument;
            value.remove_prefix(TWO_PI_OPTION.size() + 1);
            if (!parse_turn(value, command_line.options.two_pi)) {
                Message message;
                return refuse(add_turn_problem(value, message));
            }
            command_line.options.two_pi_given = true;
        } else {
            return refuse_option(argument);
        }
    }
    if (command_line.operand_count == 1) {
        Message message;
        quote(first_operand, message.text("dftmul: nur eine Zahl "))
            .text(command_line.options.quiet
                      ? " angegeben; nötig sind zwei oder keine (von der Standardeingabe)"
                      : " angegeben; nötig sind zwei oder keine (für den Dialog)");
        return refuse(message);
    }
    return check_quiet_options(command_line.options);
}

}  // namespace

Message& add_turn_problem(std::string_view value, Message& message)
{
    static_assert(TWO_PI_MINIMUM == 0.000001 && TWO_PI_LIMIT == 8.0,
                  "the message quotes the range");
    return quote(value, message.text("dftmul: ungültiger Wert "))
        .text(" für --two-pi; erlaubt sind Dezimalzahlen von 0.000001 bis 8");
}

int run_program(int argc, const char* const* argv)
{
    // Every argument is checked before any of them acts, so that a refused
    // one is never passed over; of --help and --version the first one acts.
    CommandLine command_line;
    if (const int status = parse(argc, argv, command_line); status != 0) {
        return status;
    }
    if (command_line.action == "--help") {
        return print(HELP);
    }
    if (command_line.action == "--version") {
        return print(VERSION);
    }
    if (command_line.options.quiet) {
        return run_quiet(
            command_line.operand_count == 2 ? command_line.long_operands.data() : nullptr,
            command_line.options);
    }
    if (command_line.operand_count == 2) {
        return run_with_operands(command_line.operands[0], command_line.operands[1],
                                 command_line.options);
    }
    if (command_line.options.json) {
        return run_json_from_input(command_line.options);
    }
    return run_dialogue(command_line.options);
}
