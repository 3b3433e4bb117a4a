#include "console/command_line.h"

#include <string_view>

#include "console/dialogue.h"
#include "system/message.h"
#include "system/system_io.h"

#ifndef DFTMUL_VERSION
#error "DFTMUL_VERSION must hold the project's version"
#endif

namespace {

constexpr int REFUSED = 2;

// An argument is quoted up to this many bytes.
constexpr std::size_t SHOWN_ARGUMENT_CAPACITY = 64;

constexpr std::string_view HELP =
    "Aufruf: dftmul [--help | --version]\n"
    "\n"
    "Multipliziert zwei ganze Zahlen von 0 bis 4294967295 über eine diskrete\n"
    "Fourier-Transformation ihrer Dezimalziffern und zeigt jeden Zwischenschritt.\n"
    "Die Zahlen werden nach den Aufforderungen auf der Standardeingabe eingegeben,\n"
    "nicht als Argumente; zum Schluss wartet das Programm auf eine Zeile mit Text.\n"
    "\n"
    "  --help     diese Hilfe zeigen und beenden\n"
    "  --version  Programmnamen und Version zeigen und beenden\n"
    "\n"
    "Exit-Status:\n"
    "  0  der Dialog ist vollständig gelaufen (oder --help, --version)\n"
    "  1  die Eingabe endete, bevor beide Zahlen gelesen waren, die\n"
    "     Standardeingabe war nicht lesbar oder die Standardausgabe nicht schreibbar\n"
    "  2  ein unbekanntes Argument\n";

constexpr std::string_view VERSION = "dftmul " DFTMUL_VERSION "\n";

int print(std::string_view text)
{
    const int error = write_all(STANDARD_OUTPUT, text.data(), text.size());
    if (error != 0) {
        Message().text("dftmul: Fehler beim Schreiben der Standardausgabe").cause(error).send();
        return 1;
    }
    return 0;
}

// After "--" nothing is an option, whatever its form.
int refuse(std::string_view argument, bool options_ended)
{
    const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
    const bool shortened = argument.size() > SHOWN_ARGUMENT_CAPACITY;
    Message message;
    message.text(is_option ? "dftmul: unbekannte Option " : "dftmul: unbekanntes Argument ")
        .quoted(argument.substr(0, SHOWN_ARGUMENT_CAPACITY), shortened);
    if (!is_option) {
        message.text(" (die Zahlen werden nach den Aufforderungen eingegeben)");
    }
    message.text("; Hilfe mit \"dftmul --help\"").send();
    return REFUSED;
}

}  // namespace

int run_program(int argc, const char* const* argv)
{
    // Every argument is checked before any of them acts, so that a refused
    // one is never passed over; of --help and --version the first one acts.
    std::string_view action;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && (argument == "--help" || argument == "--version")) {
            if (action.empty()) {
                action = argument;
            }
        } else {
            return refuse(argument, options_ended);
        }
    }
    if (action == "--help") {
        return print(HELP);
    }
    if (action == "--version") {
        return print(VERSION);
    }
    return run_dialogue();
}
