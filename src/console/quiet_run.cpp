#include "console/quiet_run.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <new>

#include "bignum/big_product.h"
#include "bignum/ntt_product.h"
#include "catalog/catalog.h"
#include "console/explain_text.h"
#include "console/runs.h"
#include "reading/long_reader.h"
#include "reading/operand_reader.h"
#include "system/large_memory.h"
#include "system/message.h"
#include "system/parallel.h"
#include "system/system_calls.h"
#include "system/system_io.h"

namespace {

static_assert(BIG_OPERAND_DIGIT_CAPACITY == 100000000, "the messages quote the limit");

int no_memory()
{
    Message().text(text(Text::msg_no_memory)).cause(ENOMEM).send();
    return 1;
}

// The explanation's lines: eight of the times and five others, each well
// below 200 bytes in every catalog.
constexpr std::size_t EXPLAIN_CAPACITY = 4096;

// A number's text for a placeholder: up to 24 bytes (a 64-bit integer, or
// one of ExplainText's formats).
using Piece = ExplainText<24>;

// Appends the catalog text id with its placeholders {1}, {2}, ... filled.
template <std::size_t CAPACITY>
void say(ExplainText<CAPACITY>& out, Text id, std::initializer_list<std::string_view> arguments)
{
    fill_text(text(id), arguments.begin(), arguments.size(),
              [&](std::string_view piece) { out.text(piece); });
}

// The lines on the floating-point path: its size and its error bound.
void explain_fft(const BigPlan& plan, const BigReport& report, ExplainText<EXPLAIN_CAPACITY>& out)
{
    const std::uint64_t n = std::uint64_t{1} << plan.log2_length;
    const auto log2_n = static_cast<std::uint64_t>(plan.log2_length);
    const auto group = static_cast<std::uint64_t>(plan.group);
    say(out, Text::quiet_size,
        {Piece().number(n).content(), Piece().number(log2_n).content(),
         Piece().number(group).content(),
         Piece().number(static_cast<std::uint64_t>(plan.groups1)).content(),
         Piece().number(static_cast<std::uint64_t>(plan.groups2)).content()});
    Piece bound;
    if (plan.proved) {
        bound.bound_below_half(plan.bound);
    } else {
        bound.scientific(plan.bound);
    }
    // A figure longer than d.ddde-XX would push the line past 79 columns:
    // its line ends after "< 1/2," instead.
    constexpr std::size_t SHORT_FIGURE = 9;
    const Text bound_line = !plan.proved                            ? Text::quiet_bound_unproved
                            : bound.content().size() > SHORT_FIGURE ? Text::quiet_bound_proved_close
                                                                    : Text::quiet_bound_proved;
    say(out, bound_line, {bound.content()});
    say(out, Text::quiet_distance, {Piece().scientific(report.largest_distance).content()});
    say(out, Text::quiet_check,
        {Piece().number(sizeof CHECK_PRIMES / sizeof CHECK_PRIMES[0]).content()});
    say(out, Text::quiet_work,
        {Piece().number(n * n).content(), Piece().number(n / 2 * log2_n).content()});
    say(out, Text::quiet_limit, {});
}

// The lines on the number-theoretic path: its size, why it ran and why its
// product is exact.
void explain_ntt(const BigPlan& plan, bool forced, ExplainText<EXPLAIN_CAPACITY>& out)
{
    const std::uint64_t n = std::uint64_t{1} << plan.log2_length;
    const auto log2_n = static_cast<std::uint64_t>(plan.log2_length);
    const auto words1 = static_cast<std::uint64_t>(plan.groups1);
    const auto words2 = static_cast<std::uint64_t>(plan.groups2);
    say(out, Text::quiet_ntt_size,
        {Piece().number(n).content(), Piece().number(log2_n).content(),
         Piece().number(words1).content(), Piece().number(words2).content()});
    say(out, forced ? Text::quiet_ntt_forced : Text::quiet_ntt_why, {});
    say(out, Text::quiet_ntt_exact, {Piece().number(words1 < words2 ? words1 : words2).content()});
    say(out, Text::quiet_check,
        {Piece().number(sizeof CHECK_PRIMES / sizeof CHECK_PRIMES[0]).content()});
    say(out, Text::quiet_ntt_work, {Piece().number(n / 2 * log2_n).content()});
}

// forced: the method was asked for with --group.
void explain(const BigPlan& plan, const BigReport& report, double seconds_read, bool forced,
             ExplainText<EXPLAIN_CAPACITY>& out)
{
    const bool ntt = plan.method == BigMethod::ntt;
    if (ntt) {
        explain_ntt(plan, forced, out);
    } else {
        explain_fft(plan, report, out);
    }
    say(out, Text::quiet_threads,
        {Piece().number(static_cast<std::uint64_t>(report.threads)).content()});
    const struct {
        Text step;
        double seconds;
    } times[] = {
        {Text::quiet_step_read, seconds_read},
        {Text::quiet_step_group, report.seconds_group},
        {ntt ? Text::quiet_step_ntt_roots : Text::quiet_step_roots, report.seconds_roots},
        {ntt ? Text::quiet_step_ntt_forward : Text::quiet_step_forward, report.seconds_forward},
        {Text::quiet_step_pointwise, report.seconds_pointwise},
        {ntt ? Text::quiet_step_ntt_inverse : Text::quiet_step_inverse, report.seconds_inverse},
        {ntt ? Text::quiet_step_ntt_carry : Text::quiet_step_carry, report.seconds_carry},
        {Text::quiet_step_check, report.seconds_check}};
    for (const auto& time : times) {
        say(out, Text::quiet_time,
            {text(time.step), Piece().fixed(time.seconds * 1000.0).content()});
    }
}

}  // namespace

void describe_unshown_product(BigStatus status, const BigPlan& plan, Message& message)
{
    message.text(text(Text::msg_no_exact_product));
    message.text(text(status == BigStatus::coefficient_range ? Text::msg_cause_coefficient_range
                      : status == BigStatus::too_long        ? Text::msg_cause_too_long
                                                             : Text::msg_cause_residues));
    if (!plan.proved) {
        const char group[1] = {static_cast<char>('0' + plan.group)};
        message.fill(text(Text::msg_group_unproved), std::string_view(group, 1));
    }
}

namespace {

// The message about a product that is not shown.
int refuse_product(BigStatus status, const BigPlan& plan)
{
    if (status == BigStatus::out_of_memory) {
        return no_memory();
    }
    Message message;
    describe_unshown_product(status, plan, message);
    message.send();
    return 1;
}

int write_output(std::string_view bytes)
{
    const int error = write_all(STANDARD_OUTPUT, bytes.data(), bytes.size());
    if (error != 0) {
        Message().text(text(Text::msg_write_failed)).cause(error).send();
        return 1;
    }
    return 0;
}

// Prints the --explain lines, if asked for, and the product with its line
// end (product has room for it).
int print_product(const BigPlan& plan, const BigReport& report, double seconds_read,
                  const RunOptions& options, char* product, std::size_t length)
{
    product[length++] = '\n';
    if (options.explain) {
        auto* const lines = static_cast<ExplainText<EXPLAIN_CAPACITY>*>(
            std::malloc(sizeof(ExplainText<EXPLAIN_CAPACITY>)));
        if (lines == nullptr) {
            return no_memory();
        }
        new (lines) ExplainText<EXPLAIN_CAPACITY>;
        explain(plan, report, seconds_read, options.group != 0, *lines);
        const int status = write_output(lines->content());
        std::free(lines);
        if (status != 0) {
            return status;
        }
    }
    return write_output(std::string_view(product, length));
}

// The bar on standard error while a long run works, when that is a
// terminal: drawn at each step from the first second on, erased at the end.
struct Progress {
    bool terminal = false;
    bool shown = false;
    double start = 0.0;
};

// The share of a run's time up to the start of each step (reading, then the
// steps of big_multiply), as measured at 10^7 digits: enough for a bar.
// Indexed by BigStep.
constexpr int STEP_SHARE_PERCENT[BIG_STEP_DONE + 1] = {5, 12, 20, 50, 52, 72, 88, 100};
constexpr std::size_t BAR_WIDTH = 30;

void draw_progress(int step, void* context)
{
    auto& progress = *static_cast<Progress*>(context);
    if (!progress.terminal || system_seconds() - progress.start < 1.0) {
        return;
    }
    char line[128];
    std::size_t used = 0;
    line[used++] = '\r';
    const auto filled = static_cast<std::size_t>(STEP_SHARE_PERCENT[step]) * BAR_WIDTH / 100;
    line[used++] = '[';
    for (std::size_t i = 0; i < BAR_WIDTH; ++i) {
        line[used++] = i < filled ? '#' : '.';
    }
    line[used++] = ']';
    line[used++] = ' ';
    // Indexed by BigStep; at the end the last step's name stays.
    constexpr Text STEPS[BIG_STEP_DONE + 1] = {Text::quiet_step_group,   Text::quiet_step_roots,
                                               Text::quiet_step_forward, Text::quiet_step_pointwise,
                                               Text::quiet_step_inverse, Text::quiet_step_carry,
                                               Text::quiet_step_check,   Text::quiet_step_check};
    static_assert(BIG_STEP_GROUP == 0 && BIG_STEP_CHECK == 6 && BIG_STEP_DONE == 7,
                  "the tables list the steps in BigStep's order");
    const std::string_view name = text(STEPS[step]);
    // Room for the name and blanks over a longer one drawn before.
    for (std::size_t i = 0; i < 40; ++i) {
        line[used++] = i < name.size() ? name[i] : ' ';
    }
    progress.shown = true;
    write_all(STANDARD_ERROR, line, used);
}

void erase_progress(Progress& progress)
{
    if (!progress.shown) {
        return;
    }
    char line[BAR_WIDTH + 48];
    std::size_t used = 0;
    line[used++] = '\r';
    while (used < sizeof line - 1) {
        line[used++] = ' ';
    }
    line[used++] = '\r';
    write_all(STANDARD_ERROR, line, used);
    progress.shown = false;
}

// (Memory is freed by hand here and below: RAII would bring the C++
// runtime's unwinding code into the program, and its cost to every run.)
// room: see big_multiply.
int multiply_and_print(std::string_view digits1, std::string_view digits2,
                       const RunOptions& options, double seconds_read, Progress& progress,
                       char* room = nullptr, std::size_t room_size = 0)
{
    BigPlan plan =
        options.group == NTT_WORD_DIGITS ? plan_ntt_product(digits1.size(), digits2.size())
        : options.group != 0 ? plan_big_product(digits1.size(), digits2.size(), options.group)
                             : plan_largest_proved(digits1.size(), digits2.size());
    plan.threads = options.threads;  // resolved by run_quiet
    BigProduct product;
    BigReport report;
    const BigStatus status = big_multiply(digits1, digits2, plan, product, report, draw_progress,
                                          &progress, room, room_size);
    erase_progress(progress);
    if (status != BigStatus::exact && status != BigStatus::checked) {
        return refuse_product(status, plan);
    }
    const int result =
        print_product(plan, report, seconds_read, options, product.digits, product.length);
    release_big_product(product);
    return result;
}

// A file operand's word as read, for reporting after both are read.
struct FileWord {
    const char* name = nullptr;
    char* block = nullptr;   // BLOCK_INPUT_SIZE bytes for reading
    char* digits = nullptr;  // room for the limit
    int fd = -1;             // open, or minus the errno of the failed open
    LongWord word;
    bool alone = false;  // nothing but blanks after the word
    int read_error = 0;  // errno of a failed read, 0 if none failed
};

// Reads the word of an opened file operand into its digits and closes the
// file, writing nothing.
void read_file_word(FileWord& file)
{
    if (file.fd < 0) {
        return;
    }
    BlockInput input;
    open_block_input(file.fd, file.block, input);
    read_block_word(input, BIG_OPERAND_DIGIT_CAPACITY, file.digits, file.word);
    file.alone = file.word.status != WordStatus::valid || only_blanks_left(input);
    file.read_error = input.error;
    system_close(file.fd);
}

void read_file_task(std::size_t i, void* context)
{
    read_file_word(static_cast<FileWord*>(context)[i]);
}

// The file's word, or false after its message.
bool take_file_word(const FileWord& file, std::string_view& word_digits)
{
    const std::string_view shown = file.name;
    Message message;
    if (file.fd < 0) {
        message.filled(text(Text::msg_file_open), shown, false).cause(-file.fd).send();
        return false;
    }
    if (file.read_error != 0) {
        message.filled(text(Text::msg_file_read), shown, false).cause(file.read_error).send();
        return false;
    }
    const LongWord& word = file.word;
    if (word.status == WordStatus::end_of_input) {
        message.filled(text(Text::msg_file_empty), shown, false).send();
        return false;
    }
    if (word.status != WordStatus::valid) {
        message.filled(text(Text::msg_in_file), shown, false)
            .quoted(std::string_view(word.shown.data(), word.shown_length), word.shortened);
        add_refusal(word.status, BIG_DIGIT_LIMIT_TEXT, message).send();
        return false;
    }
    if (!file.alone) {
        message.filled(text(Text::msg_file_extra), shown, false).send();
        return false;
    }
    word_digits = std::string_view(file.digits, word.length);
    return true;
}

// The buffer of run_quiet holds a block for reading and right after it the
// digits of both words, one after the other, each at most at the limit. Two
// files read at once each have a block and the digits of one word; the
// second's start on a large page boundary (2 MiB, see large_memory.cpp).
constexpr std::size_t FILE_ROOM = BLOCK_INPUT_SIZE + BIG_OPERAND_DIGIT_CAPACITY;
constexpr std::size_t SECOND_FILE_AT =
    (FILE_ROOM + (std::size_t{1} << 21) - 1) & ~((std::size_t{1} << 21) - 1);
constexpr std::size_t BUFFER_SIZE = SECOND_FILE_AT + FILE_ROOM;
static_assert(BLOCK_INPUT_SIZE + 2 * BIG_OPERAND_DIGIT_CAPACITY <= BUFFER_SIZE,
              "both words fit after one block");

// Two files are read at once, each on a thread of its own, when both are
// regular files of at least this size: two names of one pipe or terminal
// (/dev/stdin twice) would each take some of its blocks, and only long files
// gain. Here two files of 10^7 digits took 7 ms either way (the two threads'
// page faults and copies wait for each other), two of 10^8 digits 35 ms at
// once instead of 70.
constexpr std::int64_t READ_AT_ONCE_FROM = std::int64_t{1} << 25;

// Reads both words from standard input through the block at the buffer's
// start into the digits after it (room for two of the largest), then the
// rest of the input (finish_rest). Returns 0, or the status of the refusal
// after its message.
int read_standard_input(char* buffer, std::string_view* words)
{
    BlockInput input;
    open_block_input(STANDARD_INPUT, buffer, input);
    char* const digits = buffer + BLOCK_INPUT_SIZE;
    int status = 0;
    bool line_ended = false;
    for (std::size_t i = 0; i < 2 && status == 0; ++i) {
        // The second word right after the first: the pages touched are those
        // of both words' digits together.
        char* const place = i == 0 ? digits : digits + words[0].size();
        LongWord word;
        read_block_word(input, BIG_OPERAND_DIGIT_CAPACITY, place, word);
        if (word.status != WordStatus::valid) {
            Message message;
            add_long_word_problem(word, BIG_DIGIT_LIMIT_TEXT, input.error, message).send();
            status = 1;
        }
        words[i] = std::string_view(place, word.length);
        line_ended = word.line_ended;
    }
    if (status == 0) {
        // On a terminal the line that holds the second word ends the input.
        const bool terminal = is_terminal(STANDARD_INPUT);
        if (!terminal || !line_ended) {
            InputRest rest;
            read_block_rest(input, terminal, rest);
            status = finish_rest(rest, input.error);
        }
    }
    return status;
}

}  // namespace

int run_quiet(const QuietOperand* operands, const RunOptions& options)
{
    // The threads, once: as many as the system has processors unless given.
    RunOptions resolved = options;
    if (resolved.threads == 0) {
        resolved.threads = available_processors();
    }
    Progress progress;
    progress.terminal = system_is_terminal(STANDARD_ERROR);
    progress.start = system_seconds();
    std::string_view words[2];
    bool needs_memory = operands == nullptr;
    for (std::size_t i = 0; i < 2 && operands != nullptr; ++i) {
        words[i] = operands[i].digits;
        needs_memory = needs_memory || operands[i].file != nullptr;
    }
    if (!needs_memory) {
        return multiply_and_print(words[0], words[1], resolved, 0.0, progress);
    }
    // Both words at their largest, on large pages, of which only those that
    // are filled are ever touched: the block, two words of 10^5 digits and
    // their product's vectors fill one (the block and the words alone would
    // fill 58 small pages, 0.7 ms of page faults on a virtual machine like
    // the one CI runs on), and 10^8 digits in small pages took 50,000 page
    // faults (a second).
    void* memory = nullptr;
    auto* const buffer = static_cast<char*>(allocate_large(BUFFER_SIZE, memory));
    if (buffer == nullptr) {
        return no_memory();
    }
    bool read = true;
    int status = 1;
    char* used_end = buffer;  // past the last digit read
    if (operands == nullptr) {
        status = read_standard_input(buffer, words);
        read = status == 0;
        used_end = buffer + BLOCK_INPUT_SIZE + words[0].size() + words[1].size();
    } else {
        FileWord files[2];
        std::size_t count = 0;
        bool at_once = resolved.threads > 1;
        for (std::size_t i = 0; i < 2; ++i) {
            if (operands[i].file != nullptr) {
                FileWord& file = files[count++];
                file.name = operands[i].file;
                file.fd = system_open_read(file.name);
                at_once = at_once && file.fd >= 0 &&
                          system_regular_file_size(file.fd) >= READ_AT_ONCE_FROM;
            }
        }
        if (count == 2 && at_once) {
            // Each file with its block and digits, apart from the other's.
            for (std::size_t f = 0; f < 2; ++f) {
                files[f].block = buffer + f * SECOND_FILE_AT;
                files[f].digits = files[f].block + BLOCK_INPUT_SIZE;
            }
            run_parallel(2, resolved.threads, read_file_task, files);
        } else {
            // One block, and each word's digits right after the one before,
            // as from standard input.
            for (std::size_t f = 0; f < count; ++f) {
                files[f].block = buffer;
                files[f].digits = f == 0 ? buffer + BLOCK_INPUT_SIZE
                                         : files[f - 1].digits + files[f - 1].word.length;
                read_file_word(files[f]);
            }
        }
        // The last file's digits end last, in either way.
        used_end = files[count - 1].digits + files[count - 1].word.length;
        // The first refusal in the order of the operands, as if read one
        // after the other.
        for (std::size_t i = 0, f = 0; i < 2 && read; ++i) {
            if (operands[i].file != nullptr) {
                read = take_file_word(files[f++], words[i]);
            }
        }
    }
    if (read) {
        // The rest of the buffer, from the next 64-byte boundary, for the
        // product's vectors (already on a touched large page, if short).
        const auto room_at = (static_cast<std::size_t>(used_end - buffer) + 63) & ~std::size_t{63};
        status = multiply_and_print(words[0], words[1], resolved, system_seconds() - progress.start,
                                    progress, buffer + room_at,
                                    room_at < BUFFER_SIZE ? BUFFER_SIZE - room_at : 0);
    }
    release_large(memory);
    return status;
}
