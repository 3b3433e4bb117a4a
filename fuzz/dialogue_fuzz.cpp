// The whole program (run_program) on random arguments and random input
// bytes, through the memory double of the system calls: the bytes arrive in
// reads of random sizes, with interruptions (EINTR), a descriptor that is
// not ready (EAGAIN), a read error or the end; the writes take random parts,
// are interrupted or not ready, or fail; any stream may be a terminal.
//
// Checks: the exit status is 0, 1 or 2; a refused argument is the only
// message, nothing is read and nothing written to standard output; otherwise
// standard output and standard error are what a separate reading of the
// bytes (input_model.h) and the manual's rules give: the prompts, the
// messages of rejected words, the transcript of the two operands and the
// closing prompt, or the message of the end of the input or of a read
// error. Where a terminal adds line ends or shows a prompt again, those are
// taken out first. A failed write ends the run with status 1 and its
// message, after a prefix of that output. Every message goes out in one
// write, and every EAGAIN costs exactly one wait.

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "input_model.h"
#include "memory_system_calls.h"
#include "report/product_report.h"
#include "report/transcript.h"
#include "run/stages.h"
#include "run/text_output.h"
#include "run/workspace.h"
#include "system/system_io.h"

#ifndef DFTMUL_VERSION
#error "DFTMUL_VERSION must hold the project's version"
#endif

namespace {

using memory_system::Step;

const std::string P1 = "Multiplikand  m1 eingeben:";
const std::string P2 = "Multiplikator m2 eingeben:";
const std::string CLOSING =
    "Taste und Return dr\xC3\xBC"
    "cken";
const std::string RANGE =
    "; erlaubt sind ganze Zahlen mit h\xC3\xB6"
    "chstens 64 Ziffern\n";
const std::string WRITE_FAILS = "dftmul: Fehler beim Schreiben der Standardausgabe: ";

struct Cause {
    int error;
    const char* text;
};

// The errors injected, with the causes the manual gives for them.
constexpr Cause CAUSES[] = {
    {EIO, "Ein-/Ausgabefehler"},
    {ECONNRESET,
     "Verbindung vom Gegen\xC3\xBC"
     "ber zur\xC3\xBC"
     "ckgesetzt"},
    {EISDIR, "ist ein Verzeichnis"},
    {EBADF, "ung\xC3\xBCltiger Dateideskriptor"},
    {ENOSPC, "kein Platz mehr auf dem Ger\xC3\xA4t"},
    {EPIPE, "Pipe ohne Leser"},
};

std::string cause_text(int error)
{
    for (const Cause& cause : CAUSES) {
        if (cause.error == error) {
            return cause.text;
        }
    }
    return "Fehlernummer " + std::to_string(error);
}

// The transcript of a pair after the prompts, closing prompt included.
std::string model_transcript(const std::string& m1, const std::string& m2)
{
    struct Collect final : TextSink {
        std::string text;
        int write(const char* data, std::size_t count) override
        {
            text.append(data, count);
            return 0;
        }
    } collect;
    Operand first;
    Operand second;
    require(operand_from_decimal(m1, first) && operand_from_decimal(m2, second), "operands");
    const auto ws = std::make_unique<Workspace>();
    set_operands(first, second, *ws);
    compute_stages(*ws);
    TextOutput out(collect);
    out.text("\n");
    report_transcript(*ws, out);
    out.text(CLOSING);
    require(out.flush(), "transcript collected");
    return collect.text;
}

struct Expected {
    int status = 0;
    std::string out;
    std::string err;
    int messages = 0;
};

void expect_message(Expected& expected, const std::string& text)
{
    expected.err += text;
    ++expected.messages;
}

// The dialogue on input that ends after bytes, with read_error (0: the
// plain end), standard output a file or pipe.
Expected expect_dialogue(const std::vector<std::uint8_t>& bytes, int read_error)
{
    Expected expected;
    const std::string ended =
        read_error != 0
            ? "dftmul: Fehler beim Lesen der Standardeingabe: " + cause_text(read_error) + "\n"
            : "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind\n";
    std::size_t cursor = input_model::start_of_input(bytes);
    std::string operands[2];
    for (int operand = 0; operand < 2; ++operand) {
        for (;;) {
            expected.out += operand == 0 ? P1 : P2;
            const input_model::ExpectedWord word = input_model::expect_word(bytes, cursor);
            cursor = word.next;
            // A read that fails inside a word leaves it unknown.
            const bool cut = read_error != 0 && word.end == bytes.size() && !word.refused_early;
            if (word.status == WordStatus::end_of_input || cut) {
                expect_message(expected, ended);
                expected.status = 1;
                return expected;
            }
            if (word.status == WordStatus::valid) {
                operands[operand] = word.value;
                break;
            }
            const std::string shown(bytes.begin() + static_cast<std::ptrdiff_t>(word.begin),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(word.end));
            expect_message(expected, "dftmul: " + model_quoted(shown, 32) +
                                         (word.status == WordStatus::too_large
                                              ? " ist zu gro\xC3\x9F"
                                              : " ist keine g\xC3\xBCltige Zahl") +
                                         RANGE);
            if (!word.line_ended) {
                cursor = input_model::skip_rest_of_line(bytes, cursor);
            }
        }
    }
    expected.out += model_transcript(operands[0], operands[1]);
    while (cursor < bytes.size() && input_model::is_blank(bytes[cursor])) {
        ++cursor;
    }
    if (cursor == bytes.size() && read_error != 0) {
        expect_message(expected, ended);
        expected.status = 1;
    }
    return expected;
}

// The command line: --help or --version (the first of them acts), the
// dialogue (empty: no arguments but "--"), or "other" for every command line
// with anything else in it (operands, the run's options, refused arguments),
// which is checked by the invariants of every run only. --explain (and
// --lang=de, the default's name) leave the dialogue a dialogue: explain
// says whether its lines are to be taken out before the comparison.
void expect_arguments(const std::vector<std::string>& arguments, std::string& action, bool& explain)
{
    bool options_ended = false;
    for (const std::string& argument : arguments) {
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && argument == "--explain") {
            explain = true;
        } else if (!options_ended && argument == "--lang=de") {
            continue;
        } else if (!options_ended && (argument == "--help" || argument == "--version")) {
            if (action.empty()) {
                action = argument;
            }
        } else {
            action = "other";
            return;
        }
    }
}

bool starts_with(const std::string& text, const std::string& prefix, std::size_t at = 0)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The output with every explanation line taken out: each line that starts
// with "# ", and a last one cut short by a failed write that starts so (or
// is "#" alone).
std::string without_explanations(const std::string& out)
{
    std::string plain;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::size_t next = end == std::string::npos ? out.size() : end + 1;
        const bool explanation =
            starts_with(out, "# ", at) ||
            (end == std::string::npos && out.compare(at, 1, "#") == 0 && next - at == 1);
        if (!explanation) {
            plain.append(out, at, next - at);
        }
        at = next;
    }
    return plain;
}

// One line that starts with "dftmul: ", and nothing else.
bool one_message(const std::string& text)
{
    return starts_with(text, "dftmul: ") && text.back() == '\n' &&
           text.find('\n') == text.size() - 1;
}

// What a terminal adds taken out: line ends before a prompt (the
// transcript's own line end before the closing prompt goes too), a prompt
// shown again (runs of one prompt become one), a line end after the last
// prompt. (plain_errors: a line end before a message.)
std::string plain_output(const std::string& out)
{
    std::string plain;
    std::size_t at = 0;
    while (at < out.size()) {
        if (out[at] == '\n') {
            std::size_t after = at;
            while (after < out.size() && out[after] == '\n') {
                ++after;
            }
            if (starts_with(out, P1, after) || starts_with(out, P2, after) ||
                starts_with(out, CLOSING, after)) {
                at = after;
                continue;
            }
        }
        bool prompt = false;
        for (const std::string* p : {&P1, &P2}) {
            if (starts_with(out, *p, at)) {
                const bool repeated = plain.size() >= p->size() &&
                                      plain.compare(plain.size() - p->size(), p->size(), *p) == 0;
                if (!repeated) {
                    plain += *p;
                }
                at += p->size();
                prompt = true;
                break;
            }
        }
        if (!prompt) {
            plain += out[at++];
        }
    }
    for (const std::string* p : {&P1, &P2, &CLOSING}) {
        if (plain.size() > p->size() && plain.back() == '\n' &&
            plain.compare(plain.size() - 1 - p->size(), p->size(), *p) == 0) {
            plain.pop_back();
            break;
        }
    }
    return plain;
}

std::string plain_errors(std::string err)
{
    std::string plain;
    for (std::size_t at = 0; at < err.size(); ++at) {
        const bool message_start = at == 0 || err[at - 1] == '\n';
        if (!(message_start && err[at] == '\n' && starts_with(err, "dftmul: ", at + 1))) {
            plain += err[at];
        }
    }
    return plain;
}

int eagains(const std::vector<Step>& script, std::size_t consumed)
{
    int count = 0;
    for (std::size_t i = 0; i < consumed && i < script.size(); ++i) {
        count += script[i].error == EAGAIN;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const auto mode = provider.ConsumeIntegral<std::uint8_t>();
    const bool terminals[3] = {(mode & 1U) != 0, (mode & 2U) != 0, (mode & 4U) != 0};
    const bool any_terminal = (mode & 7U) != 0;
    const bool with_arguments = (mode & 8U) != 0;
    const bool write_hiccups = (mode & 16U) != 0;
    const bool write_failure = (mode & 32U) != 0;

    std::vector<std::string> arguments;
    if (with_arguments) {
        const int count = provider.ConsumeIntegralInRange<int>(1, 3);
        for (int i = 0; i < count; ++i) {
            // As a C string: up to its first NUL.
            arguments.push_back(provider.ConsumeRandomLengthString(80).c_str());
        }
    } else if ((mode & 64U) != 0) {
        // The dialogue with its explanations, in the default language named.
        arguments = {"--explain", "--lang=de"};
    }

    // Standard output: random parts, interruptions and waits, then a failure.
    std::vector<Step> writes;
    if (write_hiccups) {
        const int count = provider.ConsumeIntegralInRange<int>(1, 8);
        for (int i = 0; i < count; ++i) {
            switch (provider.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                writes.push_back(
                    memory_system::takes(provider.ConsumeIntegralInRange<std::size_t>(1, 3000)));
                break;
            case 1:
                writes.push_back(memory_system::failure(EINTR));
                break;
            default:
                writes.push_back(memory_system::failure(EAGAIN));
                break;
            }
        }
    }
    if (write_failure) {
        const int kind = provider.ConsumeIntegralInRange<int>(0, 2);
        writes.push_back(kind == 0 ? memory_system::takes(0)
                                   : memory_system::failure(kind == 1 ? ENOSPC : EPIPE));
    }

    // Standard input: the rest of the bytes in reads of random sizes, with
    // interruptions and waits, ended by the end of the input or an error.
    const int stdin_wait_error = provider.ConsumeBool() && provider.ConsumeBool() ? EBADF : 0;
    const int read_error =
        provider.ConsumeBool() ? CAUSES[provider.ConsumeIntegralInRange<int>(0, 3)].error : 0;
    std::vector<Step> reads;
    std::vector<std::uint8_t> bytes;  // what the program can read
    int model_read_error = read_error;
    bool input_cut = false;
    while (provider.remaining_bytes() > 0) {
        const int kind = provider.ConsumeIntegralInRange<int>(0, 9);
        if (kind == 8) {
            reads.push_back(memory_system::failure(EINTR));
        } else if (kind == 9) {
            reads.push_back(memory_system::failure(EAGAIN));
            if (stdin_wait_error != 0 && !input_cut) {
                // The wait fails: the input ends here with its error.
                input_cut = true;
                model_read_error = stdin_wait_error;
            }
        } else {
            const std::string chunk =
                provider.ConsumeBytesAsString(provider.ConsumeIntegralInRange<std::size_t>(1, 40));
            if (chunk.empty()) {
                break;
            }
            reads.push_back(memory_system::data(chunk));
            if (!input_cut) {
                bytes.insert(bytes.end(), chunk.begin(), chunk.end());
            }
        }
    }
    if (read_error != 0) {
        reads.push_back(memory_system::failure(read_error));
    }

    memory_system::reset();
    for (int fd = 0; fd < 3; ++fd) {
        memory_system::descriptor(fd).terminal = terminals[fd];
    }
    memory_system::descriptor(STANDARD_INPUT).script.assign(reads.begin(), reads.end());
    memory_system::descriptor(STANDARD_INPUT).wait_error = stdin_wait_error;
    memory_system::descriptor(STANDARD_OUTPUT).script.assign(writes.begin(), writes.end());

    std::vector<const char*> argv = {"dftmul"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    const int status = run_program(static_cast<int>(argv.size()), argv.data());
    const memory_system::Descriptor& in = memory_system::descriptor(STANDARD_INPUT);
    const memory_system::Descriptor& out = memory_system::descriptor(STANDARD_OUTPUT);
    const memory_system::Descriptor& err = memory_system::descriptor(STANDARD_ERROR);

    run_shown = "status " + std::to_string(status) + "\nstdout: " + escaped(out.written) +
                "\nstderr: " + escaped(err.written) + "\n";
    require(status == 0 || status == 1 || status == 2, "exit status 0, 1 or 2");

    std::string action;
    bool explain = false;
    expect_arguments(arguments, action, explain);
    if (action == "other") {
        // A refusal is one message and nothing else; a run that fails
        // (status 1) ends with its message.
        if (status == 2) {
            require(one_message(err.written) && err.writes == 1, "a refusal is one message");
            // A third word on standard input (-q, --json) is refused as a
            // third argument is, after the input was read.
            const bool third_word = starts_with(err.written,
                                                "dftmul: \xC3\xBC"
                                                "berz") ||
                                    starts_with(err.written, "dftmul: extra argument");
            require(out.written.empty() && (in.calls == 0 || third_word),
                    "nothing read or written after a refusal");
        } else if (status == 1) {
            const std::string plain = plain_errors(err.written);
            const std::size_t last = plain.rfind('\n', plain.size() - 2);
            require(!plain.empty() &&
                        one_message(plain.substr(last == std::string::npos ? 0 : last + 1)),
                    "a failed run ends with its message");
        }
        return 0;
    }
    Expected expected;
    const std::size_t writes_left = out.script.size();
    const bool write_failed = write_failure && writes_left == 0;
    std::string raw_out = out.written;
    if (write_failed) {
        // A prompt cut short by the failure, and a line end a terminal got
        // before it, are left out: a shorter output is a prefix all the same,
        // and a prompt cut short would not be recognised as shown again.
        bool cut = false;
        for (std::size_t length = P1.size(); length > 0 && !cut; --length) {
            for (const std::string* p : {&P1, &P2, &CLOSING}) {
                if (length < p->size() && raw_out.size() >= length &&
                    raw_out.compare(raw_out.size() - length, length, *p, 0, length) == 0) {
                    raw_out.erase(raw_out.size() - length);
                    cut = true;
                    break;
                }
            }
        }
        while (any_terminal && !raw_out.empty() && raw_out.back() == '\n') {
            raw_out.pop_back();
        }
    }
    const std::string shown_out = explain ? without_explanations(raw_out) : raw_out;
    const std::string got_out = any_terminal ? plain_output(shown_out) : shown_out;
    const std::string got_err = any_terminal ? plain_errors(err.written) : err.written;

    if (action == "--help") {
        // The usage text is the command line's own; only its start is known here.
        require(in.calls == 0, "nothing read for --help");
        require(got_out.empty() || starts_with(got_out, "Aufruf: dftmul") ||
                    starts_with("Aufruf: dftmul", got_out),
                "usage text");
        expected.out = out.written;
    } else if (action == "--version") {
        // The name and version, then the copyright and licence lines.
        require(in.calls == 0, "nothing read for --version");
        const std::string first_line = "dftmul " DFTMUL_VERSION "\nCopyright ";
        require(starts_with(got_out, first_line) || starts_with(first_line, got_out),
                "version text");
        expected.out = out.written;
    } else {
        expected = expect_dialogue(bytes, model_read_error);
    }
    const std::string want_out = any_terminal ? plain_output(expected.out) : expected.out;

    // A failed write is reported, unless it was the line end a terminal gets
    // at the very end and an earlier fault is reported already.
    const bool failure_unreported = write_failed && status == 1 && expected.status == 1 &&
                                    got_out == want_out && got_err == expected.err;
    if (write_failed && !failure_unreported) {
        require(status == 1, "status 1 after a failed write");
        require(starts_with(want_out, got_out), "output before a failed write is a prefix");
        const std::size_t last = got_err.rfind('\n', got_err.size() - 2);
        const std::size_t last_start = last == std::string::npos ? 0 : last + 1;
        require(starts_with(got_err, WRITE_FAILS, last_start),
                "a failed write ends with its message");
        require(starts_with(expected.err, got_err.substr(0, last_start)),
                "messages before a failed write");
    } else {
        run_shown += "expected status " + std::to_string(expected.status) +
                     "\nnormalised stdout: " + escaped(got_out) +
                     "\nexpected stdout: " + escaped(want_out) +
                     "\nexpected stderr: " + escaped(expected.err) + "\n";
        require(status == expected.status, "exit status");
        require(got_out == want_out, "standard output");
        require(got_err == expected.err, "standard error");
        require(err.writes == expected.messages, "each message in one write");
    }
    const std::size_t reads_done = reads.size() - in.script.size();
    require(in.waits == eagains(reads, reads_done), "one wait for each EAGAIN of a read");
    require(out.waits == eagains(writes, writes.size() - writes_left),
            "one wait for each EAGAIN of a write");
    return 0;
}
