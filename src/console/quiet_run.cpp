#include "console/quiet_run.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "bignum/big_product.h"
#include "console/input_reader.h"
#include "console/operand_reader.h"
#include "system/message.h"
#include "system/system_io.h"

namespace {

static_assert(BIG_OPERAND_DIGIT_CAPACITY == 1000000, "the messages quote the limit");

using Clock = std::chrono::steady_clock;

struct FreeMemory {
    void operator()(void* memory) const
    {
        std::free(memory);
    }
};

int no_memory()
{
    Message().text("dftmul: Fehler beim Anlegen des Arbeitsbereichs").cause(ENOMEM).send();
    return 1;
}

// The --explain lines, at most a few hundred bytes each.
class ExplainText {
public:
    template <typename... Values>
    void line(const char* format, Values... values)
    {
        if (used_ >= CAPACITY) {
            return;
        }
        const int written = std::snprintf(text_ + used_, CAPACITY - used_, format, values...);
        if (written > 0) {
            used_ += static_cast<std::size_t>(written);
            used_ = used_ > CAPACITY ? CAPACITY : used_;
        }
    }

    std::string_view content() const
    {
        return {text_, used_};
    }

private:
    static constexpr std::size_t CAPACITY = 2048;
    char text_[CAPACITY];
    std::size_t used_ = 0;
};

void explain(const BigPlan& plan, const BigReport& report, double seconds_read, ExplainText& out)
{
    const auto n = static_cast<unsigned long long>(1) << plan.log2_length;
    out.line(
        "# N = %llu = 2^%d Punkte, K = %d Ziffern je Gruppe (Basis 10^%d), %lld und %lld "
        "Gruppen\n",
        n, plan.log2_length, plan.group, plan.group, static_cast<long long>(plan.groups1),
        static_cast<long long>(plan.groups2));
    if (plan.proved) {
        out.line(
            "# Fehlerschranke (Percival 2003): %.3e < 1/2, jeder Koeffizient rundet "
            "bewiesen zur exakten Faltung\n",
            plan.bound);
    } else {
        out.line(
            "# Fehlerschranke (Percival 2003): %.3e, nicht unter 1/2: nicht bewiesen, "
            "nur geprüft\n",
            plan.bound);
    }
    out.line("# größter beobachteter Abstand von einer ganzen Zahl: %.3e\n",
             report.largest_distance);
    out.line("# Restprobe modulo %d Primzahlen nahe 2^31: bestanden\n",
             static_cast<int>(sizeof CHECK_PRIMES / sizeof CHECK_PRIMES[0]));
    out.line(
        "# Operationen je Transformation: direkt N*N = %llu Terme, FFT (N/2)*log2 N = %llu "
        "Schmetterlinge\n",
        n * n, n / 2 * static_cast<unsigned long long>(plan.log2_length));
    const double ms = 1000.0;
    out.line("# Zeit Einlesen: %.3f ms\n", seconds_read * ms);
    out.line("# Zeit Gruppieren: %.3f ms\n", report.seconds_group * ms);
    out.line("# Zeit Einheitswurzeln: %.3f ms\n", report.seconds_roots * ms);
    out.line("# Zeit zwei Vorwärts-FFT: %.3f ms\n", report.seconds_forward * ms);
    out.line("# Zeit punktweises Produkt: %.3f ms\n", report.seconds_pointwise * ms);
    out.line("# Zeit inverse FFT: %.3f ms\n", report.seconds_inverse * ms);
    out.line("# Zeit Runden, Übertrag, Dezimalziffern: %.3f ms\n", report.seconds_carry * ms);
    out.line("# Zeit Restprobe: %.3f ms\n", report.seconds_check * ms);
}

// The message about a product that is not shown.
int refuse_product(BigStatus status, const BigPlan& plan)
{
    if (status == BigStatus::out_of_memory) {
        return no_memory();
    }
    Message message;
    message.text("dftmul: kein exaktes Produkt: ");
    message.text(status == BigStatus::coefficient_range
                     ? "ein Koeffizient der Faltung ist keine darstellbare ganze Zahl"
                     : "die Reste modulo großer Primzahlen passen nicht zu denen der Faktoren");
    if (!plan.proved) {
        char group[2] = {static_cast<char>('0' + plan.group), '\0'};
        message.text(" (mit --group=").text(group).text(" ist die Fehlerschranke nicht unter 1/2)");
    }
    message.send();
    return 1;
}

int write_output(std::string_view text)
{
    const int error = write_all(STANDARD_OUTPUT, text.data(), text.size());
    if (error != 0) {
        Message().text("dftmul: Fehler beim Schreiben der Standardausgabe").cause(error).send();
        return 1;
    }
    return 0;
}

int multiply_and_print(std::string_view digits1, std::string_view digits2,
                       const RunOptions& options, double seconds_read)
{
    const BigPlan plan = options.group != 0
                             ? plan_big_product(digits1.size(), digits2.size(), options.group)
                             : plan_largest_proved(digits1.size(), digits2.size());
    const std::size_t capacity = big_product_capacity(plan) + 1;
    const std::unique_ptr<char[], FreeMemory> product(static_cast<char*>(std::malloc(capacity)));
    if (product == nullptr) {
        return no_memory();
    }
    std::size_t length = 0;
    BigReport report;
    const BigStatus status = big_multiply(digits1, digits2, plan, product.get(), length, report);
    if (status != BigStatus::exact && status != BigStatus::checked) {
        return refuse_product(status, plan);
    }
    product[length++] = '\n';
    if (options.explain) {
        std::unique_ptr<ExplainText, FreeMemory> text(
            static_cast<ExplainText*>(std::malloc(sizeof(ExplainText))));
        if (text == nullptr) {
            return no_memory();
        }
        new (text.get()) ExplainText;
        explain(plan, report, seconds_read, *text);
        if (const int result = write_output(text->content()); result != 0) {
            return result;
        }
    }
    return write_output(std::string_view(product.get(), length));
}

}  // namespace

int run_quiet(const std::string_view* operands, const RunOptions& options)
{
    if (operands != nullptr) {
        return multiply_and_print(operands[0], operands[1], options, 0.0);
    }
    const Clock::time_point start = Clock::now();
    // Both words at their largest, and a reader of standard input: the
    // session's reader is not needed, a word lives in memory of its own.
    const std::unique_ptr<char[], FreeMemory> digits(
        static_cast<char*>(std::malloc(2 * BIG_OPERAND_DIGIT_CAPACITY)));
    const std::unique_ptr<InputReader, FreeMemory> input(
        static_cast<InputReader*>(std::malloc(sizeof(InputReader))));
    if (digits == nullptr || input == nullptr) {
        return no_memory();
    }
    new (input.get()) InputReader(STANDARD_INPUT);
    std::string_view words[2];
    for (std::size_t i = 0; i < 2; ++i) {
        char* const place = digits.get() + i * BIG_OPERAND_DIGIT_CAPACITY;
        LongWord word;
        read_long_operand(*input, BIG_OPERAND_DIGIT_CAPACITY, place, word);
        if (word.status != WordStatus::valid) {
            Message message;
            add_long_word_problem(word, BIG_DIGIT_LIMIT_TEXT, input->error(), message).send();
            return 1;
        }
        words[i] = std::string_view(place, word.length);
    }
    const double seconds_read = std::chrono::duration<double>(Clock::now() - start).count();
    return multiply_and_print(words[0], words[1], options, seconds_read);
}
