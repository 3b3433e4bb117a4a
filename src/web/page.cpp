#include "web/page.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bignum/big_layout.h"
#include "bignum/long_fft.h"
#include "catalog/catalog.h"
#include "reading/input_reader.h"
#include "reading/operand_reader.h"
#include "reading/turn_problem.h"
#include "report/numpy_script.h"
#include "report/product_report.h"
#include "report/transcript.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/text_output.h"
#include "run/turn.h"
#include "run/workspace.h"
#include "system/message.h"
#include "transform/fft.h"

struct PageRun {
    Workspace ws;
    std::string text;           // the transcript, or the messages of refused fields
    std::string turn;           // the turn field's value as typed, blanks around it dropped
    std::string explanation;    // the last part dftmul_page_explain wrote
    std::vector<double> nodes;  // the last FFT's node values dftmul_page_fft_nodes gave
    // The stages under the turns of a sweep (dftmul_page_sweep), made on the
    // first sweep: a workspace is too large to be made for each.
    std::unique_ptr<Workspace> sweep;
    bool product = false;  // the last run's PAGE_OPTION_PRODUCT
    std::string script;    // the last script dftmul_page_numpy wrote
};

struct PageTiming {
    // One block laid out as a product's (big_layout): its first operand's
    // vector and the transform's tables.
    LongFft fft;
    double* re;
    double* im;
    double* memory;
};

namespace {

// The sizes the timing entry takes: N = 4 is the transcript's smallest, and
// 2^20 points (32 MiB) the largest the page's chart shows.
constexpr std::int32_t TIMING_LOG2_MIN = 2;
constexpr std::int32_t TIMING_LOG2_MAX = 20;

// What this core can compute: any turn --two-pi takes, the product block and
// the FFT.
constexpr std::int32_t FEATURES = PAGE_FEATURE_TURN | PAGE_FEATURE_PRODUCT | PAGE_FEATURE_FFT;

enum class Field { empty, refused, accepted };

// A field longer than DFTMUL_PAGE_FIELD_LIMIT bytes, refused unread so that
// the page answers at once whatever was pasted into it.
bool refuse_long_field(std::string_view name, std::size_t size, std::string& messages)
{
    if (size <= DFTMUL_PAGE_FIELD_LIMIT) {
        return false;
    }
    static_assert(DFTMUL_PAGE_FIELD_LIMIT == 4096, "the message quotes the limit");
    const std::string_view arguments[] = {name, "4096"};
    Message message;
    fill_text(text(Text::msg_field_too_long), arguments, 2,
              [&](std::string_view piece) { message.text(piece); });
    messages.append(message.content()).push_back('\n');
    return true;
}

// Reads a field's text as the console reads the input at a prompt, so the
// same words are operands and the same refusals are given. A field holds one
// word: a second word is refused as well, since here it cannot be the other
// operand.
Field read_field(std::string_view name, const char* bytes, std::size_t size, OperandWord& word,
                 std::string& messages)
{
    if (refuse_long_field(name, size, messages)) {
        return Field::refused;
    }
    InputReader input(reinterpret_cast<const unsigned char*>(bytes), size);
    read_operand(input, word);
    if (word.status == WordStatus::end_of_input) {
        return Field::empty;
    }
    Message message;
    if (word.status != WordStatus::valid) {
        add_word_problem(word, 0, message);
    } else {
        OperandWord next;
        read_operand(input, next);
        if (next.status == WordStatus::end_of_input) {
            return Field::accepted;
        }
        const std::string_view arguments[] = {name};
        fill_text(text(Text::msg_field_words), arguments, 1,
                  [&](std::string_view piece) { message.text(piece); });
    }
    messages.append(message.content()).push_back('\n');
    return Field::refused;
}

// The blanks the console's reader skips around a word.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the turn field as the console reads the value of --two-pi=VALUE,
// after dropping the blanks around it, which a field gathers more easily than
// a command line; a blank inside is refused with the rest of the value.
Field read_turn(const char* bytes, std::size_t size, double& two_pi, std::string& turn,
                std::string& messages)
{
    if (refuse_long_field("two-pi", size, messages)) {
        return Field::refused;
    }
    std::string_view value(bytes, size);
    while (!value.empty() && is_blank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && is_blank(value.back())) {
        value.remove_suffix(1);
    }
    if (value.empty()) {
        return Field::empty;
    }
    if (parse_turn(value, two_pi)) {
        turn.assign(value);
        return Field::accepted;
    }
    Message message;
    messages.append(add_turn_problem(value, message).content()).push_back('\n');
    return Field::refused;
}

// The outcome flags of a field: its empty flag or its refused flag.
std::int32_t flags(Field field, std::int32_t empty, std::int32_t refused)
{
    switch (field) {
    case Field::empty:
        return empty;
    case Field::refused:
        return refused;
    case Field::accepted:
        break;
    }
    return PAGE_RAN;
}

// The catalogs' list as dftmul_page_languages gives it, made at its first call.
const std::string& language_lines()
{
    static const std::string lines = [] {
        std::string made;
        for (std::size_t i = 0; i < LANGUAGE_NAMES.size(); ++i) {
            made += LANGUAGE_NAMES[i];
            made += '\t';
            made += catalog_text(static_cast<std::int32_t>(i), Text::language_name);
            made += '\n';
        }
        return made;
    }();
    return lines;
}

}  // namespace

extern "C" {

std::int32_t dftmul_page_features()
{
    return FEATURES;
}

double dftmul_page_default_turn()
{
    return TWO_PI_APPROX;
}

PageRun* dftmul_page_new()
{
    return new PageRun;
}

void dftmul_page_delete(PageRun* run)
{
    delete run;
}

std::int32_t dftmul_page_run(PageRun* run, const char* field1, std::size_t size1,
                             const char* field2, std::size_t size2, const char* turn,
                             std::size_t turn_size, std::int32_t options)
{
    run->text.clear();
    OperandWord word1;
    OperandWord word2;
    double two_pi = TWO_PI_APPROX;
    std::int32_t outcome =
        flags(read_field("m1", field1, size1, word1, run->text), PAGE_M1_EMPTY, PAGE_M1_REFUSED);
    outcome |=
        flags(read_field("m2", field2, size2, word2, run->text), PAGE_M2_EMPTY, PAGE_M2_REFUSED);
    outcome |= flags(read_turn(turn, turn_size, two_pi, run->turn, run->text), PAGE_TURN_EMPTY,
                     PAGE_TURN_REFUSED);
    if (outcome != PAGE_RAN) {
        return outcome;
    }

    // As the console's run with the operands as arguments: the block is
    // reported on request, but the carries are always there for the page's
    // picture of them.
    Workspace& ws = run->ws;
    ws.two_pi = two_pi;
    ws.fft = (options & PAGE_OPTION_FFT) != 0;
    run->product = (options & PAGE_OPTION_PRODUCT) != 0;
    set_operands(word1.value, word2.value, ws);
    compute_stages(ws);
    carry_product(ws);
    StringSink sink(run->text);
    TextOutput out(sink);
    const ReportStyle style{false, run->turn, true};
    report_transcript(ws, style, out);
    if ((options & PAGE_OPTION_PRODUCT) != 0) {
        report_product(ws, style, out);
    }
    out.flush();
    return PAGE_RAN;
}

const char* dftmul_page_text(const PageRun* run)
{
    return run->text.data();
}

std::size_t dftmul_page_text_size(const PageRun* run)
{
    return run->text.size();
}

double dftmul_page_turn(const PageRun* run)
{
    return run->ws.two_pi;
}

std::int32_t dftmul_page_transform_size(const PageRun* run)
{
    return run->ws.transform_size;
}

std::int32_t dftmul_page_length(const PageRun* run, std::int32_t operand)
{
    return operand == 1 ? run->ws.length1 : run->ws.length2;
}

const std::int32_t* dftmul_page_digits(const PageRun* run, std::int32_t operand)
{
    return operand == 1 ? run->ws.digits1.data() : run->ws.digits2.data();
}

const double* dftmul_page_vector(const PageRun* run, std::int32_t vector)
{
    const Workspace& ws = run->ws;
    switch (vector) {
    case PAGE_ROOT_COSINES:
        return ws.roots.cosines.data();
    case PAGE_ROOT_SINES:
        return ws.roots.sines.data();
    case PAGE_SPECTRUM1_RE:
        return ws.spectrum1.re.data();
    case PAGE_SPECTRUM1_IM:
        return ws.spectrum1.im.data();
    case PAGE_SPECTRUM2_RE:
        return ws.spectrum2.re.data();
    case PAGE_SPECTRUM2_IM:
        return ws.spectrum2.im.data();
    case PAGE_PRODUCT_RE:
        return ws.product.re.data();
    case PAGE_PRODUCT_IM:
        return ws.product.im.data();
    case PAGE_COS_PART:
        return ws.cos_part.data();
    case PAGE_SIN_PART:
        return ws.sin_part.data();
    case PAGE_COEFFICIENTS:
        return ws.coefficients.data();
    default:
        return nullptr;
    }
}

std::int32_t dftmul_page_carry_outcome(const PageRun* run)
{
    switch (run->ws.carried.outcome) {
    case CarryOutcome::complete:
        break;
    case CarryOutcome::negative:
        return PAGE_CARRY_NEGATIVE;
    case CarryOutcome::unroundable:
        return PAGE_CARRY_UNROUNDABLE;
    }
    return PAGE_CARRY_COMPLETE;
}

std::int32_t dftmul_page_carry_steps(const PageRun* run)
{
    return run->ws.carried.steps;
}

const std::int64_t* dftmul_page_rounded(const PageRun* run)
{
    return run->ws.carried.rounded.data();
}

const std::int64_t* dftmul_page_carries(const PageRun* run)
{
    return run->ws.carried.carries.data();
}

const char* dftmul_page_product_text(const PageRun* run)
{
    return run->ws.carried.text.data();
}

std::size_t dftmul_page_product_text_size(const PageRun* run)
{
    return static_cast<std::size_t>(run->ws.carried.text_length);
}

const char* dftmul_page_schoolbook_text(const PageRun* run)
{
    return run->ws.carried.schoolbook.data();
}

std::size_t dftmul_page_schoolbook_text_size(const PageRun* run)
{
    return static_cast<std::size_t>(run->ws.carried.schoolbook_length);
}

std::int32_t dftmul_page_product_exact(const PageRun* run)
{
    return run->ws.carried.exact ? 1 : 0;
}

const char* dftmul_page_languages()
{
    return language_lines().data();
}

std::size_t dftmul_page_languages_size()
{
    return language_lines().size();
}

std::int32_t dftmul_page_set_language(const char* name, std::size_t size)
{
    std::int32_t language = 0;
    if (!find_language(std::string_view(name, size), language)) {
        return 0;
    }
    set_language(language);
    return 1;
}

std::size_t dftmul_page_explain(PageRun* run, std::int32_t part)
{
    run->explanation.clear();
    if (run->ws.transform_size == 0 || part < 0 || part >= EXPLAINED_PARTS) {
        return 0;
    }
    StringSink sink(run->explanation);
    TextOutput out(sink);
    // The field starts at the default turn's text: left as it is, the
    // explanations call it the default, as the console does without
    // --two-pi; any other text is a turn given.
    const bool given = run->turn != DEFAULT_TURN_TEXT;
    report_explanation(run->ws, ReportStyle{true, run->turn, given, 0, false}, part, out);
    out.flush();
    return run->explanation.size();
}

const char* dftmul_page_explanation(const PageRun* run)
{
    return run->explanation.data();
}

const double* dftmul_page_fft_nodes(PageRun* run, std::int32_t transform)
{
    const Workspace& ws = run->ws;
    const std::int32_t n = ws.transform_size;
    if (n == 0 || transform < PAGE_FFT_FORWARD1 || transform > PAGE_FFT_INVERSE_SIN) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(n);
    // The entries in bit-reversed order, as the transforms of fft.cpp load them.
    RealVector re{};
    RealVector im{};
    for (std::int32_t j = 0; j < n; ++j) {
        const auto to = static_cast<std::size_t>(fft_bit_reversed(j, n));
        const auto from = static_cast<std::size_t>(j);
        switch (transform) {
        case PAGE_FFT_FORWARD1:
            re[to] = j < ws.length1 ? static_cast<double>(ws.digits1[from]) : 0.0;
            break;
        case PAGE_FFT_FORWARD2:
            re[to] = j < ws.length2 ? static_cast<double>(ws.digits2[from]) : 0.0;
            break;
        case PAGE_FFT_INVERSE_COS:
            re[to] = ws.product.re[from];
            break;
        default:
            im[to] = ws.product.im[from];
            break;
        }
    }
    const double sign = transform <= PAGE_FFT_FORWARD2 ? 1.0 : -1.0;
    run->nodes.clear();
    const auto keep = [&] {
        run->nodes.insert(run->nodes.end(), re.begin(), re.begin() + n);
        run->nodes.insert(run->nodes.end(), im.begin(), im.begin() + n);
    };
    run->nodes.reserve(2 * size * 9);
    keep();
    for (std::int32_t half = 1; half < n; half *= 2) {
        fft_butterfly_stage(n, ws.roots.cosines, ws.roots.sines, sign, half, re, im);
        keep();
    }
    return run->nodes.data();
}

std::int32_t dftmul_page_sweep(PageRun* run, double from, double to, std::int32_t count,
                               std::int32_t* wrong)
{
    const Workspace& ws = run->ws;
    const std::int32_t n = ws.transform_size;
    const bool turns_taken = from > 0.0 && from <= TWO_PI_LIMIT && to > 0.0 && to <= TWO_PI_LIMIT;
    if (n == 0 || count < 2 || !turns_taken) {
        return 0;
    }
    if (!run->sweep) {
        run->sweep = std::make_unique<Workspace>();
    }
    Workspace& swept = *run->sweep;
    swept.fft = ws.fft;
    set_operands(ws.m1, ws.m2, swept);
    // The exact convolution, sum of d1[i] * d2[j] over i + j = k: at most
    // 64 products of two digits, exact in an integer.
    const auto size = static_cast<std::size_t>(n);
    std::vector<std::int64_t> exact(size, 0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(ws.length1); ++i) {
        for (std::size_t j = 0; j < static_cast<std::size_t>(ws.length2) && i + j < size; ++j) {
            exact[i + j] += std::int64_t{ws.digits1[i]} * ws.digits2[j];
        }
    }
    for (std::int32_t step = 0; step < count; ++step) {
        // The last turn is `to` itself, not the sum of the steps.
        swept.two_pi = step + 1 == count ? to
                                         : from + (to - from) * static_cast<double>(step) /
                                                      static_cast<double>(count - 1);
        compute_stages(swept);
        std::int32_t wrongly = 0;
        for (std::int32_t k = 0; k < n; ++k) {
            // Rounded as the product block rounds it.
            std::int64_t rounded = 0;
            if (!round_to_integer(swept.coefficients[static_cast<std::size_t>(k)], rounded) ||
                rounded != exact[static_cast<std::size_t>(k)]) {
                ++wrongly;
            }
        }
        wrong[step] = wrongly;
    }
    return count;
}

std::size_t dftmul_page_numpy(PageRun* run)
{
    run->script.clear();
    const Workspace& ws = run->ws;
    if (ws.transform_size == 0) {
        return 0;
    }
    std::string command = "dftmul --numpy";
    command += ws.fft ? " --fft" : "";
    command += run->product ? " --product" : "";
    command += " --two-pi=" + run->turn + " ";
    command += ws.m1.decimal();
    command += " ";
    command += ws.m2.decimal();
    StringSink sink(run->script);
    TextOutput out(sink);
    report_numpy_script(ws, command, run->turn, run->product, out);
    out.flush();
    return run->script.size();
}

const char* dftmul_page_numpy_text(const PageRun* run)
{
    return run->script.data();
}

PageTiming* dftmul_page_timing_new(std::int32_t log2_length)
{
    if (log2_length < TIMING_LOG2_MIN || log2_length > TIMING_LOG2_MAX) {
        return nullptr;
    }
    const BigLayout layout = big_layout(log2_length);
    // malloc, not new: a page without the memory gets nullptr, not an abort.
    auto* memory = static_cast<double*>(std::malloc(layout.doubles * sizeof(double)));
    if (memory == nullptr) {
        return nullptr;
    }
    const LongFft fft = long_fft_in(log2_length, memory + layout.tables);
    make_long_fft_tables(fft);
    // Digits 1 to 9 in the real parts, as a product's operand holds them
    // (entry 0, which dftmul_page_timing_run returns, is 1).
    double* const re = memory + layout.first;
    double* const im = re + layout.length;
    for (std::size_t j = 0; j < layout.length; ++j) {
        re[j] = static_cast<double>(j % 9 + 1);
        im[j] = 0.0;
    }
    return new PageTiming{fft, re, im, memory};
}

void dftmul_page_timing_delete(PageTiming* timing)
{
    if (timing != nullptr) {
        std::free(timing->memory);
        delete timing;
    }
}

double dftmul_page_timing_run(PageTiming* timing)
{
    const std::size_t n = std::size_t{1} << timing->fft.log2_length;
    long_fft_forward(timing->fft, timing->re, timing->im);
    long_fft_inverse(timing->fft, timing->re, timing->im);
    // Back to the digits (n is a power of two, the division exact), so that
    // repeated runs time the same numbers, not ones growing to infinity.
    const double size = static_cast<double>(n);
    for (std::size_t j = 0; j < n; ++j) {
        timing->re[j] = timing->re[j] / size;
        timing->im[j] = timing->im[j] / size;
    }
    return timing->re[0];
}
}
