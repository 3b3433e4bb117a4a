/*
 * Runs the staged multiplication for a caller that wants strings instead of console output, and
 * prepares and explains the large product. Each entry point sets the process-wide language first,
 * because the refusals that follow are worded in it. The words are then judged one after another,
 * and the first refusal ends the call with its message. python_run goes on to compute and capture
 * both reports, while plan_python_product stops at a plan and python_product_problem words the
 * failure of a product.
 */
#include "python/python_run.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "catalog/catalog.h"
#include "console/quiet_run.h"
#include "reading/operand_reader.h"
#include "reading/turn_problem.h"
#include "report/product_report.h"
#include "report/transcript.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/text_output.h"
#include "run/turn.h"
#include "system/message.h"
#include "system/parallel.h"

namespace {

// The most threads --threads accepts, as the message quotes it.
constexpr int THREADS_MAXIMUM = 64;

// Makes an owned copy, so the text outlives the local Message it was built in.
std::string taken(const Message& message)
{
    return std::string(message.content());
}

// The catalogs' names as the console's messages list them: "de, en".
std::string language_list()
{
    std::string list;
    for (const std::string_view name : LANGUAGE_NAMES) {
        list += list.empty() ? "" : ", ";
        list += name;
    }
    return list;
}

// Sets the language called name, or returns false with the console's
// message about --lang=name, in the default language.
bool choose_language(std::string_view name, std::string& message)
{
    std::int32_t language = 0;
    if (find_language(name, language)) {
        set_language(language);
        return true;
    }
    // Must come before text() looks up the wording. The default language also stays set after the
    // refusal.
    set_language(0);
    Message refusal;
    refusal.filled(text(Text::msg_bad_language), name.substr(0, SHOWN_ARGUMENT_CAPACITY),
                   name.size() > SHOWN_ARGUMENT_CAPACITY, language_list());
    message = taken(refusal);
    return false;
}

// The start of the console's message about an argument: "dftmul: argument
// "WORD"", the word quoted as the command line quotes it.
Message& quote_argument(std::string_view word, Message& message)
{
    return message.filled(text(Text::msg_argument), word.substr(0, SHOWN_ARGUMENT_CAPACITY),
                          word.size() > SHOWN_ARGUMENT_CAPACITY);
}

// Writes operand when the word is valid and message when it is not, never both.
bool take_operand(std::string_view word, Operand& operand, std::string& message)
{
    OperandWord classified;
    classify_word(word, classified);
    if (classified.status == WordStatus::valid) {
        operand = classified.value;
        return true;
    }
    Message refusal;
    add_refusal(classified.status, quote_argument(word, refusal));
    message = taken(refusal);
    return false;
}

// Hands back a view of the digits instead of a copy, so the word's characters must stay alive as
// long as digits is used.
bool take_long_operand(std::string_view word, std::string_view& digits, std::string& message)
{
    const WordStatus status = classify_long_word(word, BIG_OPERAND_DIGIT_CAPACITY, digits);
    if (status == WordStatus::valid) {
        return true;
    }
    Message refusal;
    add_refusal(status, BIG_DIGIT_LIMIT_TEXT, quote_argument(word, refusal));
    message = taken(refusal);
    return false;
}

}  // namespace

// Every refusal returns before run is touched, so a failed call leaves an earlier result in it
// intact.
bool python_run(const PythonRunRequest& request, PythonRun& run, std::string& message)
{
    Operand m1;
    Operand m2;
    // Stays in force unless the request gives a turn of its own.
    double two_pi = TWO_PI_APPROX;
    if (!choose_language(request.language, message) || !take_operand(request.m1, m1, message) ||
        !take_operand(request.m2, m2, message)) {
        return false;
    }
    if (request.turn_given && !parse_turn(request.turn, two_pi)) {
        Message refusal;
        message = taken(add_turn_problem(request.turn, refusal));
        return false;
    }
    // As run_with_operands computes and writes it.
    Workspace& ws = run.ws;
    ws.two_pi = two_pi;
    ws.fft = request.fft;
    set_operands(m1, m2, ws);
    compute_stages(ws);
    carry_product(ws);
    // The style carries the turn as text, in the caller's own spelling, while the computation uses
    // the parsed number.
    const ReportStyle style{request.explain, request.turn_given ? request.turn : DEFAULT_TURN_TEXT,
                            request.turn_given};
    // Emptied so that a PythonRun used a second time holds nothing of the run before.
    run.transcript.clear();
    run.product_block.clear();
    {
        StringSink sink(run.transcript);
        TextOutput out(sink);
        report_transcript(ws, style, out);
        // The flush must come before the transcript is used, as TextOutput may still hold its last
        // part.
        out.flush();
    }
    StringSink sink(run.product_block);
    TextOutput out(sink);
    report_product(ws, style, out);
    out.flush();
    return true;
}

// Unlike python_run this writes its result as it goes: if b is refused, digits1 may already be
// set. Use planned after a true return.
bool plan_python_product(const PythonProductRequest& request, PythonProductPlan& planned,
                         std::string& message)
{
    if (!choose_language(request.language, message) ||
        !take_long_operand(request.a, planned.digits1, message) ||
        !take_long_operand(request.b, planned.digits2, message)) {
        return false;
    }
    // As the console reads --threads=T: decimal digits, 1 to 64.
    int threads = 0;
    // A bad character gives 65, and any value above 64 turns into 65 at the next character and
    // stays there. A step therefore starts from 64 at most and reaches 649 at most, so no length
    // of text overflows. "12" gives 12, "1x" gives 65, and an empty text leaves 0, which the range
    // check refuses.
    for (const char c : request.threads) {
        threads = c >= '0' && c <= '9' && threads <= THREADS_MAXIMUM ? threads * 10 + (c - '0')
                                                                     : THREADS_MAXIMUM + 1;
    }
    static_assert(THREADS_MAXIMUM == 64, "the message quotes the range");
    if (request.threads_given && (threads < 1 || threads > THREADS_MAXIMUM)) {
        Message refusal;
        refusal.filled(text(Text::msg_bad_threads),
                       request.threads.substr(0, SHOWN_ARGUMENT_CAPACITY),
                       request.threads.size() > SHOWN_ARGUMENT_CAPACITY);
        message = taken(refusal);
        return false;
    }
    planned.plan = plan_largest_proved(planned.digits1.size(), planned.digits2.size());
    // Set after the plan is assigned, since that assignment replaces the whole struct, threads
    // included.
    planned.plan.threads = request.threads_given ? threads : available_processors();
    return true;
}

std::string python_product_problem(BigStatus status, const BigPlan& plan, std::string_view language)
{
    std::string unused;
    // The result is ignored on purpose: an unknown language leaves the default one set, and the
    // message is written in that.
    choose_language(language, unused);
    // As the console refuses a product it cannot show.
    Message message;
    if (status == BigStatus::out_of_memory) {
        // The cause is given as a constant because the status alone reports the failure; errno may
        // have changed since.
        message.text(text(Text::msg_no_memory)).cause(ENOMEM);
        return taken(message);
    }
    describe_unshown_product(status, plan, message);
    return taken(message);
}
