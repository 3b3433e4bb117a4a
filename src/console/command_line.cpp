#include "console/command_line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bignum/big_product.h"
#include "bignum/ntt_product.h"
#include "catalog/catalog.h"
#include "console/dialogue.h"
#include "console/quiet_run.h"
#include "console/runs.h"
#include "reading/operand_reader.h"
#include "reading/turn_problem.h"
#include "report/wording.h"
#include "run/turn.h"
#include "system/message.h"
#include "system/system_io.h"

#if !defined(DFTMUL_VERSION) || !defined(DFTMUL_COPYRIGHT)
#error \
    "DFTMUL_VERSION must hold the project's version, DFTMUL_COPYRIGHT the year and holder of LICENSE"
#endif

namespace {

constexpr int REFUSED = 2;

// In the form of GNU programs: name and version, then the copyright line
// (version_copyright, with the year and holder of LICENSE) and the licence
// and the warranty (version_licence) in the run's language.
constexpr std::string_view VERSION_LINE = "dftmul " DFTMUL_VERSION "\n";

int print(std::string_view first, std::string_view second = {}, std::string_view third = {})
{
    int error = 0;
    for (const std::string_view part : {first, second, third}) {
        if (error == 0) {
            error = write_all(STANDARD_OUTPUT, part.data(), part.size());
        }
    }
    if (error != 0) {
        Message().text(text(Text::msg_write_failed)).cause(error).send();
        return 1;
    }
    return 0;
}

// Text id with its placeholders filled, in a room of the program's own (it
// runs on a small stack); twice the longest text it is used for, the usage
// text, and cut there should a catalog ever outgrow it.
std::string_view filled(Text id, const std::string_view* arguments, std::size_t count)
{
    static std::array<char, 8192> room;
    std::size_t length = 0;
    fill_text(text(id), arguments, count, [&](std::string_view piece) {
        const std::size_t taken =
            piece.size() < room.size() - length ? piece.size() : room.size() - length;
        std::memcpy(room.data() + length, piece.data(), taken);
        length += taken;
    });
    return {room.data(), length};
}

// A catalog text with the argument quoted in place of {1}, and second in
// place of {2}.
Message& quote_in(Text pattern, std::string_view argument, Message& message,
                  std::string_view second = {})
{
    return message.filled(text(pattern), argument.substr(0, SHOWN_ARGUMENT_CAPACITY),
                          argument.size() > SHOWN_ARGUMENT_CAPACITY, second);
}

int refuse(Message& message)
{
    message.text(text(Text::msg_help_hint)).send();
    return REFUSED;
}

int refuse_option(std::string_view argument)
{
    Message message;
    return refuse(quote_in(Text::msg_unknown_option, argument, message));
}

constexpr std::string_view LANG_OPTION = "--lang";

// The catalogs' names as the messages list them: "de, en".
std::string_view language_list(std::array<char, 64>& room)
{
    std::size_t length = 0;
    for (const std::string_view name : LANGUAGE_NAMES) {
        if (length != 0 && length + 2 <= room.size()) {
            room[length++] = ',';
            room[length++] = ' ';
        }
        const std::size_t count =
            name.size() < room.size() - length ? name.size() : room.size() - length;
        std::memcpy(room.data() + length, name.data(), count);
        length += count;
    }
    return {room.data(), length};
}

// The usage text with the catalogs' names ({1}) and the digit limits of a
// transcript ({2}) and of -q ({3}) filled in, so that neither a language nor
// a limit is written twice.
int print_help()
{
    std::array<char, 64> languages;
    const IntegerText small(OPERAND_DIGIT_CAPACITY);
    const IntegerText big(static_cast<std::int64_t>(BIG_OPERAND_DIGIT_CAPACITY));
    const std::array<std::string_view, 3> arguments = {language_list(languages), small, big};
    return print(filled(Text::help, arguments.data(), arguments.size()));
}

// The language is chosen before any other argument is read, so that every
// message about the command line, about an argument before --lang=en too,
// is in the language asked for. Of several --lang, the last counts; a
// refused one is reported in the language of the ones before it (German
// when there are none). Stops at "--", after which nothing is an option.
int choose_language(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        std::array<char, 64> room;
        if (argument == LANG_OPTION) {
            Message message;
            return refuse(
                message.filled(text(Text::msg_lang_needs_value), {}, false, language_list(room)));
        }
        if (argument.starts_with(LANG_OPTION) && argument[LANG_OPTION.size()] == '=') {
            // No substr with an offset: its exception for an offset past the
            // end would bring the C++ runtime's exception machinery into the
            // program.
            std::string_view value = argument;
            value.remove_prefix(LANG_OPTION.size() + 1);
            std::int32_t language = 0;
            if (!find_language(value, language)) {
                Message message;
                return refuse(
                    quote_in(Text::msg_bad_language, value, message, language_list(room)));
            }
            set_language(language);
        }
    }
    return 0;
}

// What the arguments ask for: an action (--help, --version) or a run.
struct CommandLine {
    std::string_view action;
    RunOptions options;
    std::array<Operand, 2> operands;
    std::array<QuietOperand, 2> long_operands;  // with -q: their significant digits, or files
    int operand_count = 0;
};

constexpr std::string_view TWO_PI_OPTION = "--two-pi";
constexpr std::string_view GROUP_OPTION = "--group";
constexpr std::string_view THREADS_OPTION = "--threads";

// The most threads --threads accepts (as the message quotes it).
constexpr int THREADS_MAXIMUM = 64;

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
        message.text(text(Text::msg_quiet_two_pi));
        return refuse(message);
    }
    if (options.quiet && options.json) {
        Message message;
        message.text(text(Text::msg_quiet_json));
        return refuse(message);
    }
    if (options.quiet && options.numpy) {
        Message message;
        message.text(text(Text::msg_quiet_numpy));
        return refuse(message);
    }
    if (!options.quiet && options.group != 0) {
        Message message;
        message.text(text(Text::msg_group_without_quiet));
        return refuse(message);
    }
    if (!options.quiet && options.threads != 0) {
        Message message;
        message.text(text(Text::msg_threads_without_quiet));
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
                return refuse(quote_in(Text::msg_extra_argument, argument, message));
            }
            const auto index = static_cast<std::size_t>(command_line.operand_count);
            if (command_line.options.quiet && argument.starts_with('@')) {
                // @FILE: the operand is the number in that file.
                command_line.long_operands[index].file = argv[i] + 1;
            } else if (command_line.options.quiet) {
                const WordStatus status = classify_long_word(
                    argument, BIG_OPERAND_DIGIT_CAPACITY, command_line.long_operands[index].digits);
                if (status != WordStatus::valid) {
                    Message message;
                    add_refusal(status, BIG_DIGIT_LIMIT_TEXT,
                                quote_in(Text::msg_argument, argument, message));
                    return refuse(message);
                }
            } else {
                OperandWord word;
                classify_word(argument, word);
                if (word.status != WordStatus::valid) {
                    Message message;
                    add_refusal(word.status, quote_in(Text::msg_argument, argument, message));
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
        } else if (argument == "--fft") {
            command_line.options.fft = true;
        } else if (argument == "--numpy") {
            command_line.options.numpy = true;
        } else if (argument == "--explain") {
            command_line.options.explain = true;
        } else if ((argument.starts_with(LANG_OPTION) && argument[LANG_OPTION.size()] == '=') ||
                   argument == "-q" || argument == "--quiet") {
            // Read before the others: --lang by choose_language, -q by
            // asks_quiet.
        } else if (argument == GROUP_OPTION ||
                   (argument.starts_with(GROUP_OPTION) && argument[GROUP_OPTION.size()] == '=')) {
            std::string_view value = argument;
            value.remove_prefix(value.size() > GROUP_OPTION.size() ? GROUP_OPTION.size() + 1
                                                                   : GROUP_OPTION.size());
            // Leading zeros are allowed, as in every number of the command
            // line (operands, --two-pi, --threads): "04" is 4.
            std::string_view digits = value;
            while (digits.size() > 1 && digits[0] == '0') {
                digits.remove_prefix(1);
            }
            // 1 to 9: the FFT's group sizes; 18: the number-theoretic
            // transforms' words.
            const bool words = digits == "18";
            static_assert(NTT_WORD_DIGITS == 18, "the message quotes the word's digits");
            if (!words && (digits.size() != 1 || digits[0] < '0' + BIG_GROUP_MINIMUM ||
                           digits[0] > '0' + BIG_GROUP_MAXIMUM)) {
                Message message;
                return refuse(quote_in(Text::msg_bad_group, value, message));
            }
            command_line.options.group = words ? NTT_WORD_DIGITS : digits[0] - '0';
        } else if (argument == THREADS_OPTION || (argument.starts_with(THREADS_OPTION) &&
                                                  argument[THREADS_OPTION.size()] == '=')) {
            std::string_view value = argument;
            value.remove_prefix(value.size() > THREADS_OPTION.size() ? THREADS_OPTION.size() + 1
                                                                     : THREADS_OPTION.size());
            int threads = 0;
            for (const char c : value) {
                threads = c >= '0' && c <= '9' && threads <= THREADS_MAXIMUM
                              ? threads * 10 + (c - '0')
                              : THREADS_MAXIMUM + 1;
            }
            static_assert(THREADS_MAXIMUM == 64, "the message quotes the range");
            if (threads < 1 || threads > THREADS_MAXIMUM) {
                Message message;
                return refuse(quote_in(Text::msg_bad_threads, value, message));
            }
            command_line.options.threads = threads;
        } else if (argument == TWO_PI_OPTION) {
            Message message;
            message.text(text(Text::msg_two_pi_needs_value));
            return refuse(message);
        } else if (argument.starts_with(TWO_PI_OPTION) && argument[TWO_PI_OPTION.size()] == '=') {
            // The last one counts, as with every repeated option.
            std::string_view value = argument;
            value.remove_prefix(TWO_PI_OPTION.size() + 1);
            if (!parse_turn(value, command_line.options.two_pi)) {
                Message message;
                return refuse(add_turn_problem(value, message));
            }
            command_line.options.turn_text = value;
            command_line.options.two_pi_given = true;
        } else {
            return refuse_option(argument);
        }
    }
    if (command_line.operand_count == 1) {
        Message message;
        return refuse(quote_in(command_line.options.quiet ? Text::msg_only_one_number_quiet
                                                          : Text::msg_only_one_number,
                               first_operand, message));
    }
    // The JSON document is for programs and has no place for explanations.
    if (command_line.options.json && command_line.options.explain) {
        Message message;
        message.text(text(Text::msg_explain_json));
        return refuse(message);
    }
    // Each of them is the whole output.
    if (command_line.options.numpy && command_line.options.json) {
        Message message;
        message.text(text(Text::msg_numpy_json));
        return refuse(message);
    }
    return check_quiet_options(command_line.options);
}

}  // namespace

int refuse_extra_word(const InputRest& rest)
{
    Message message;
    message.filled(text(Text::msg_extra_argument),
                   std::string_view(rest.shown.data(), rest.shown_length), rest.shortened);
    return refuse(message);
}

int run_program(int argc, const char* const* argv)
{
    // Every argument is checked before any of them acts, so that a refused
    // one is never passed over; of --help and --version the first one acts.
    if (const int status = choose_language(argc, argv); status != 0) {
        return status;
    }
    CommandLine command_line;
    if (const int status = parse(argc, argv, command_line); status != 0) {
        return status;
    }
    if (command_line.action == "--help") {
        return print_help();
    }
    if (command_line.action == "--version") {
        const std::string_view holder = DFTMUL_COPYRIGHT;
        return print(VERSION_LINE, filled(Text::version_copyright, &holder, 1),
                     text(Text::version_licence));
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
    if (command_line.options.json || command_line.options.numpy) {
        return run_json_from_input(command_line.options);
    }
    return run_dialogue(command_line.options);
}
