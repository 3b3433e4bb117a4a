// dftmul -q, -q --explain and --json (the whole program, run_program) on
// random input bytes through the memory double of the system calls: the
// bytes arrive in reads of random sizes, with interruptions (EINTR) and a
// descriptor that is not ready (EAGAIN), and end with the end of the input
// or a read error.
//
// Checks against a separate reading of the bytes (input_model.h): the
// product of the two words, computed by schoolbook multiplication, or
// exactly one refusal: a word that is no operand, an input that ends first
// (status 1), a third word (status 2), and a read error whenever one came
// before the input was read to its end or to a third word (status 1).
// Nothing on standard output but for the product.

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "input_model.h"
#include "memory_system_calls.h"
#include "schoolbook.h"
#include "system/system_io.h"

namespace {

using memory_system::Step;

struct Expected {
    int status = 0;
    std::string err;
    std::string product;  // the two operands' product, when status is 0
};

Expected expect(const std::vector<std::uint8_t>& bytes, bool read_error, bool quiet)
{
    const std::size_t limit = quiet ? 1000000000 : 64;
    const std::string rule = std::string("; erlaubt sind ganze Zahlen mit h\xC3\xB6") + "chstens " +
                             (quiet ? "1000000000" : "64") + " Ziffern\n";
    const std::string read_fails =
        "dftmul: Fehler beim Lesen der Standardeingabe: Ein-/Ausgabefehler\n";
    Expected expected;
    expected.status = 1;
    std::size_t cursor = input_model::start_of_input(bytes);
    std::string operands[2];
    for (std::string& operand : operands) {
        const input_model::ExpectedWord word = input_model::expect_word(bytes, cursor, limit);
        cursor = word.next;
        if (read_error && word.end == bytes.size() && !word.refused_early) {
            expected.err = read_fails;
            return expected;
        }
        if (word.status == WordStatus::end_of_input) {
            expected.err = "dftmul: die Eingabe endet, bevor beide Zahlen gelesen sind\n";
            return expected;
        }
        if (word.status != WordStatus::valid) {
            const std::string shown(bytes.begin() + static_cast<std::ptrdiff_t>(word.begin),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(word.end));
            expected.err =
                "dftmul: " + model_quoted(shown, 32) +
                (word.status == WordStatus::too_large ? " ist zu gro\xC3\x9F"
                                                      : " ist keine g\xC3\xBCltige Zahl") +
                rule;
            return expected;
        }
        operand = word.value;
    }
    const input_model::ExpectedWord third = input_model::expect_word(bytes, cursor, limit);
    if (third.status != WordStatus::end_of_input) {
        // Quoted as an argument is, to 64 bytes, whatever a word's refusal
        // would quote.
        std::size_t third_end = third.begin;
        while (third_end < bytes.size() && !input_model::is_blank(bytes[third_end])) {
            ++third_end;
        }
        const std::string shown(bytes.begin() + static_cast<std::ptrdiff_t>(third.begin),
                                bytes.begin() + static_cast<std::ptrdiff_t>(third_end));
        expected.status = 2;
        expected.err =
            "dftmul: \xC3\xBC"
            "berz\xC3\xA4hliges Argument " +
            model_quoted(shown, 64) +
            " (h\xC3\xB6"
            "chstens zwei Zahlen); Hilfe mit \"dftmul --help\"\n";
        return expected;
    }
    if (read_error) {
        expected.err = read_fails;
        return expected;
    }
    expected.status = 0;
    expected.product = schoolbook_product(operands[0], operands[1]);
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const auto mode = provider.ConsumeIntegralInRange<int>(0, 2);
    const bool read_error = provider.ConsumeBool();
    std::vector<Step> reads;
    std::vector<std::uint8_t> bytes;
    while (provider.remaining_bytes() > 0) {
        const int kind = provider.ConsumeIntegralInRange<int>(0, 9);
        if (kind == 8) {
            reads.push_back(memory_system::failure(EINTR));
        } else if (kind == 9) {
            reads.push_back(memory_system::failure(EAGAIN));
        } else {
            const std::string chunk =
                provider.ConsumeBytesAsString(provider.ConsumeIntegralInRange<std::size_t>(1, 40));
            if (chunk.empty()) {
                break;
            }
            reads.push_back(memory_system::data(chunk));
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        }
    }
    if (read_error) {
        reads.push_back(memory_system::failure(EIO));
    }

    memory_system::reset();
    memory_system::descriptor(STANDARD_INPUT).script.assign(reads.begin(), reads.end());
    const char* const modes[3][3] = {
        {"dftmul", "-q", nullptr}, {"dftmul", "-q", "--explain"}, {"dftmul", "--json", nullptr}};
    const int argc = modes[mode][2] == nullptr ? 2 : 3;
    const int status = run_program(argc, modes[mode]);
    const std::string out = memory_system::descriptor(STANDARD_OUTPUT).written;
    const std::string err = memory_system::descriptor(STANDARD_ERROR).written;
    run_shown = "mode " + std::to_string(mode) + ", status " + std::to_string(status) +
                "\nstdout: " + escaped(out.substr(0, 2000)) + "\nstderr: " + escaped(err) + "\n";

    const Expected expected = expect(bytes, read_error, mode != 2);
    run_shown += "expected status " + std::to_string(expected.status) +
                 "\nexpected stderr: " + escaped(expected.err) + "\n";
    require(status == expected.status, "exit status");
    require(err == expected.err, "standard error");
    if (expected.status != 0) {
        require(out.empty(), "nothing on standard output without a product");
    } else if (mode == 2) {
        require(out.starts_with("{\n") && out.ends_with("}\n"), "one JSON document");
        require(out.find("\"product\": \"" + expected.product + "\",") != std::string::npos,
                "the JSON document's product");
    } else {
        // The explanation's lines first, each starting with "# ".
        const std::size_t last = out.rfind('\n', out.size() - 2);
        const std::string product_line = out.substr(last == std::string::npos ? 0 : last + 1);
        require(product_line == expected.product + "\n", "the product");
        for (std::size_t at = 0; mode == 1 && last != std::string::npos && at <= last;
             at = out.find('\n', at) + 1) {
            require(out.compare(at, 2, "# ") == 0, "explanation lines");
        }
        require(mode == 1 || last == std::string::npos, "-q prints the product alone");
    }
    return 0;
}
