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
#include "console/progress_line.h"
#include "console/runs.h"
#include "reading/long_reader.h"
#include "reading/operand_reader.h"
#include "system/large_memory.h"
#include "system/message.h"
#include "system/parallel.h"
#include "system/system_calls.h"
#include "system/system_io.h"

namespace {

static_assert(BIG_OPERAND_DIGIT_CAPACITY == 1000000000, "the messages quote the limit");

int no_memory()
{
    Message().text(text(Text::msg_no_memory)).cause(ENOMEM).send();
    return 1;
}

// The explanation's lines: eight of the times and six others, each well
// below 200 bytes in every catalog.
constexpr std::size_t EXPLAIN_CAPACITY = 4096;

// A number's text for a placeholder: up to 24 bytes (a 64-bit integer, or
// one of ExplainText's formats).
using Piece = ExplainText<24>;

// Appends the catalog text id with its placeholders {1}, {2}, ... filled.
// How a figure of memory is rounded to its one decimal: a need up and what
// is available down, so that a refusal never shows a need that seems to
// fit.
enum class Rounding { down, nearest, up };

// bytes in GiB from 1 GiB on, else in MiB, with one decimal ("26.0 GiB").
Piece memory_figure(std::uint64_t bytes, Rounding rounding)
{
    constexpr std::uint64_t MIB = std::uint64_t{1} << 20;
    constexpr std::uint64_t GIB = std::uint64_t{1} << 30;
    // Far beyond any memory, and 10 times it still fits 64 bits.
    constexpr std::uint64_t LARGEST = std::uint64_t{1} << 59;
    bytes = bytes < LARGEST ? bytes : LARGEST;
    const std::uint64_t unit = bytes >= GIB ? GIB : MIB;
    const std::uint64_t scaled = bytes * 10;
    const std::uint64_t tenths = rounding == Rounding::down ? scaled / unit
                                 : rounding == Rounding::up ? (scaled + unit - 1) / unit
                                                            : (scaled + unit / 2) / unit;
    const Piece whole = Piece().number(tenths / 10);
    const Piece tenth = Piece().number(tenths % 10);
    const std::string_view arguments[] = {whole.content(), tenth.content()};
    Piece figure;
    fill_text(text(unit == GIB ? Text::size_gib : Text::size_mib), arguments, 2,
              [&](std::string_view piece) { figure.text(piece); });
    return figure;
}

// Below this a product's memory is not weighed before it is taken: the
// allocation fails or succeeds at once, and an operand given as an
// argument (at most 128 KiB) never needs as much.
constexpr std::uint64_t WEIGHED_FROM = std::uint64_t{16} << 20;

// What this process may still take: the memory the system has without
// swapping and, for memory still to be mapped, the address space its soft
// limit leaves, the smaller. Swap does not count: the transforms sweep all
// of their vectors a few dozen times, and a product whose vectors spill
// into swap would run for hours where it takes seconds, which is no better
// than a refusal.
std::uint64_t usable_memory(bool maps)
{
    const std::uint64_t available = system_memory_available();
    if (!maps) {
        return available;
    }
    const std::uint64_t address_space = system_address_space_left();
    return address_space < available ? address_space : available;
}

// True when `needed` bytes, to be mapped or (maps false) only touched in
// memory mapped already, fit what this process may take (or nobody tells);
// otherwise false after the message with both figures.
bool memory_suffices(std::uint64_t needed, bool maps)
{
    if (needed < WEIGHED_FROM) {
        return true;
    }
    const std::uint64_t usable = usable_memory(maps);
    if (usable == SYSTEM_MEMORY_UNKNOWN || needed <= usable) {
        return true;
    }
    const Piece need = memory_figure(needed, Rounding::up);
    const Piece have = memory_figure(usable, Rounding::down);
    const std::string_view figures[] = {need.content(), have.content()};
    Message message;
    fill_text(text(Text::msg_memory_needed), figures, 2,
              [&](std::string_view piece) { message.text(piece); });
    message.send();
    return false;
}

// The bytes allocate_large asks for to hold `bytes`, saturated where a
// size_t cannot count them.
std::uint64_t allocation_bytes(std::uint64_t bytes)
{
    return bytes <= SIZE_MAX ? large_allocation_size(static_cast<std::size_t>(bytes)) : bytes;
}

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
    const std::uint64_t peak = system_peak_memory();
    if (peak != 0) {
        say(out, Text::quiet_peak_memory, {memory_figure(peak, Rounding::nearest).content()});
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
// terminal: drawn from the first second on as each step begins and, by a
// ticker, every second within a step, erased at the end. Between steps the
// time left counts down from the prediction made as the step began.
struct Progress {
    bool terminal = false;
    bool shown = false;
    bool ntt = false;            // the product's method is the exact transforms modulo primes
    double start = 0.0;          // of the run
    double product_start = 0.0;  // of big_multiply's work, for the time left
    // As of the step that began last (begun: one did): which, the share of
    // the work done, and when the work is predicted to end (negative: not
    // known).
    bool begun = false;
    int step = BIG_STEP_GROUP;
    double done = 0.0;
    double predicted_end = -1.0;
    Ticker* ticker = nullptr;  // while big_multiply runs, on a terminal
};

void draw_line(Progress& progress, double now, double seconds_left)
{
    if (now - progress.start < 1.0) {
        return;
    }
    ProgressLine line;
    format_progress(progress.step, progress.ntt, progress.done, seconds_left, line);
    progress.shown = true;
    write_all(STANDARD_ERROR, line.bytes, line.length);
}

void draw_progress(int step, double done, void* context)
{
    auto& progress = *static_cast<Progress*>(context);
    if (!progress.terminal) {
        return;
    }
    lock_ticker(progress.ticker);
    const double now = system_seconds();
    if (step == BIG_STEP_GROUP) {
        progress.product_start = now;
    }
    const double left = progress_seconds_left(done, now - progress.product_start);
    progress.begun = true;
    progress.step = step;
    progress.done = done;
    progress.predicted_end = left < 0.0 ? -1.0 : now + left;
    draw_line(progress, now, left);
    unlock_ticker(progress.ticker);
}

// The ticker's redraw within a step (under its lock).
void tick_progress(void* context)
{
    auto& progress = *static_cast<Progress*>(context);
    if (!progress.begun) {
        return;
    }
    const double now = system_seconds();
    const double left = progress.predicted_end < 0.0   ? -1.0
                        : progress.predicted_end > now ? progress.predicted_end - now
                                                       : 0.0;
    draw_line(progress, now, left);
}

void erase_progress(Progress& progress)
{
    if (!progress.shown) {
        return;
    }
    ProgressLine line;
    format_progress_erasure(line);
    write_all(STANDARD_ERROR, line.bytes, line.length);
    progress.shown = false;
}

// The plan of a product: the method and group size --group asks for, or
// the largest group the FFT proves, or beyond its range the exact
// transforms modulo primes.
BigPlan plan_for(const RunOptions& options, std::size_t digits1, std::size_t digits2)
{
    if (options.group == NTT_WORD_DIGITS) {
        return plan_ntt_product(digits1, digits2);
    }
    return options.group != 0 ? plan_big_product(digits1, digits2, options.group)
                              : plan_largest_proved(digits1, digits2);
}

// (Memory is freed by hand here and below: RAII would bring the C++
// runtime's unwinding code into the program, and its cost to every run.)
// room: see big_multiply.
int multiply_and_print(std::string_view digits1, std::string_view digits2,
                       const RunOptions& options, double seconds_read, Progress& progress,
                       char* room = nullptr, std::size_t room_size = 0)
{
    BigPlan plan = plan_for(options, digits1.size(), digits2.size());
    plan.threads = options.threads;  // resolved by run_quiet
    progress.ntt = plan.method == BigMethod::ntt;
    // The product's memory: its own, or the room offered, whose pages are
    // mapped already but not yet touched.
    const std::uint64_t bytes = big_product_bytes(plan);
    const bool maps = bytes > room_size;
    if (!memory_suffices(maps ? allocation_bytes(bytes) : bytes, maps)) {
        return 1;
    }
    BigProduct product;
    BigReport report;
    // A redraw every second, also within a long step.
    constexpr double REDRAW_SECONDS = 1.0;
    if (progress.terminal) {
        progress.ticker = start_ticker(REDRAW_SECONDS, tick_progress, &progress);
    }
    const BigStatus status = big_multiply(digits1, digits2, plan, product, report, draw_progress,
                                          &progress, room, room_size);
    stop_ticker(progress.ticker);
    progress.ticker = nullptr;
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
    char* digits = nullptr;  // room for `room` digits
    std::size_t room = 0;    // the limit, or fewer where the file's size says so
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
    read_block_word(input, file.room, file.digits, file.word);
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
// digits of both words, one after the other; two files read at once each
// have a block and the digits of one word, the second's start on a large
// page boundary (2 MiB, see large_memory.cpp). Only the pages touched cost
// memory, but all of it counts against a limit of the address space
// (ulimit -v): from standard input, where the words' lengths are unknown,
// the buffer has room for two at the limit (2 GB) unless the address space
// left is short of twice that, while a file's room is its size (when it has
// one; a file of /proc says 0) up to the limit.
constexpr std::size_t LARGE_PAGE = std::size_t{1} << 21;
constexpr std::size_t STANDARD_INPUT_BUFFER = BLOCK_INPUT_SIZE + 2 * BIG_OPERAND_DIGIT_CAPACITY;
// Below this the buffer for standard input is not halved further: two words
// of half a mebibyte each.
constexpr std::size_t SMALLEST_INPUT_BUFFER = std::size_t{1} << 20;
static_assert(BIG_OPERAND_DIGIT_CAPACITY <= (SIZE_MAX - 2 * LARGE_PAGE) / 4,
              "the buffer of two words at the limit has a size");

// The digits a file operand's word may take in the buffer, from what fstat
// said of it (a file that grows while it is read is refused once it
// passes its size): none for a file that could not be opened, whose open
// is refused before anything is read.
std::size_t file_room(int fd, std::int64_t size)
{
    if (fd < 0) {
        return 0;
    }
    const auto limit = static_cast<std::int64_t>(BIG_OPERAND_DIGIT_CAPACITY);
    return size > 0 && size < limit ? static_cast<std::size_t>(size) : BIG_OPERAND_DIGIT_CAPACITY;
}

// Two files are read at once, each on a thread of its own, when both are
// regular files of at least this size: two names of one pipe or terminal
// (/dev/stdin twice) would each take some of its blocks, and only long files
// gain. Here two files of 10^7 digits took 7 ms either way (the two threads'
// page faults and copies wait for each other), two of 10^8 digits 35 ms at
// once instead of 70.
constexpr std::int64_t READ_AT_ONCE_FROM = std::int64_t{1} << 25;

// Reads both words from standard input through the block at the buffer's
// start into the digits after it (buffer_size bytes in all), then the rest
// of the input (finish_rest). Returns 0, or the status of the refusal after
// its message.
int read_standard_input(char* buffer, std::size_t buffer_size, std::string_view* words)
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
        const auto room = static_cast<std::size_t>(buffer + buffer_size - place);
        const std::size_t capacity =
            room < BIG_OPERAND_DIGIT_CAPACITY ? room : BIG_OPERAND_DIGIT_CAPACITY;
        LongWord word;
        read_block_word(input, capacity, place, word);
        if (word.status == WordStatus::too_large && capacity < BIG_OPERAND_DIGIT_CAPACITY) {
            // Within the limit, beyond the room the address space left.
            status = no_memory();
        } else if (word.status != WordStatus::valid) {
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
    // The buffer on large pages, of which only those that are filled are
    // ever touched: the block, two words of 10^5 digits and their product's
    // vectors fill one (the block and the words alone would fill 58 small
    // pages, 0.7 ms of page faults on a virtual machine like the one CI runs
    // on), and 10^8 digits in small pages took 50,000 page faults (a second).
    std::size_t buffer_size = STANDARD_INPUT_BUFFER;
    const std::uint64_t address_space = system_address_space_left();
    if (operands == nullptr && address_space < std::uint64_t{2} * STANDARD_INPUT_BUFFER) {
        // Under a limit of the address space, words from standard input get
        // half of what it leaves (the rest for their product), however
        // little: a word longer than that is refused for want of memory.
        buffer_size = static_cast<std::size_t>(address_space / 2);
        buffer_size = buffer_size > BLOCK_INPUT_SIZE ? buffer_size : BLOCK_INPUT_SIZE;
    }
    FileWord files[2];
    std::size_t count = 0;
    bool at_once = false;
    if (operands != nullptr) {
        at_once = resolved.threads > 1;
        std::size_t digits[2] = {0, 0};  // at most, in the buffer or as arguments
        bool sized = true;               // every file open, and its size known
        for (std::size_t i = 0; i < 2; ++i) {
            if (operands[i].file == nullptr) {
                digits[i] = words[i].size();
                continue;
            }
            FileWord& file = files[count++];
            file.name = operands[i].file;
            file.fd = system_open_read(file.name);
            const std::int64_t size = file.fd >= 0 ? system_regular_file_size(file.fd) : -1;
            file.room = file_room(file.fd, size);
            digits[i] = file.room;
            sized = sized && size > 0;
            at_once = at_once && size >= READ_AT_ONCE_FROM;
        }
        at_once = at_once && count == 2;
        // Each file with its block and digits apart from the other's, or one
        // block and each word's digits right after the one before.
        const std::size_t second_at =
            (BLOCK_INPUT_SIZE + files[0].room + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
        buffer_size = at_once ? second_at + BLOCK_INPUT_SIZE + files[1].room
                              : BLOCK_INPUT_SIZE + files[0].room + files[1].room;
        // Before anything is read, the memory of the whole run, with each
        // operand as long as its file: a product out of reach ends at once.
        // (A file that cannot be opened is refused first; a pipe or a
        // device has no size, and its word is weighed once it is read.)
        const BigPlan plan = plan_for(resolved, digits[0], digits[1]);
        const std::uint64_t product_bytes = big_product_bytes(plan);
        const std::uint64_t room_left =
            buffer_size - BLOCK_INPUT_SIZE - files[0].room - files[1].room;
        const std::uint64_t needed =
            allocation_bytes(buffer_size) +
            (product_bytes + 64 <= room_left ? 0 : allocation_bytes(product_bytes));
        if (sized && !memory_suffices(needed, true)) {
            for (std::size_t f = 0; f < count; ++f) {
                system_close(files[f].fd);
            }
            return 1;
        }
    }
    void* memory = nullptr;
    auto* buffer = static_cast<char*>(allocate_large(buffer_size, memory));
    // Where the system will not map room for two words at the limit (a
    // 32-bit process, strict overcommit), half as much, and so on: a word
    // that does not fit is then refused for want of memory.
    while (buffer == nullptr && operands == nullptr && buffer_size / 2 >= SMALLEST_INPUT_BUFFER) {
        buffer_size /= 2;
        buffer = static_cast<char*>(allocate_large(buffer_size, memory));
    }
    if (buffer == nullptr) {
        for (std::size_t f = 0; f < count; ++f) {
            if (files[f].fd >= 0) {
                system_close(files[f].fd);
            }
        }
        return no_memory();
    }
    bool read = true;
    int status = 1;
    char* used_end = buffer;  // past the last digit read
    if (operands == nullptr) {
        status = read_standard_input(buffer, buffer_size, words);
        read = status == 0;
        used_end = buffer + BLOCK_INPUT_SIZE + words[0].size() + words[1].size();
    } else {
        if (at_once) {
            files[0].block = buffer;
            files[1].block =
                buffer + ((BLOCK_INPUT_SIZE + files[0].room + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1));
            for (FileWord& file : files) {
                file.digits = file.block + BLOCK_INPUT_SIZE;
            }
            run_parallel(2, resolved.threads, read_file_task, files);
        } else {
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
                                    room_at < buffer_size ? buffer_size - room_at : 0);
    }
    release_large(memory);
    return status;
}
