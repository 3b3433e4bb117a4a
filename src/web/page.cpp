#include "web/page.h"

#include <string>
#include <string_view>

#include "console/input_reader.h"
#include "console/operand_reader.h"
#include "run/stages.h"
#include "run/text_output.h"
#include "run/workspace.h"
#include "system/message.h"

struct PageRun {
    Workspace ws;
    std::string text;  // the transcript, or the messages of refused fields
};

namespace {

// What this core can compute: the default turn alone, and no product block.
constexpr std::int32_t FEATURES = 0;

class StringSink final : public TextSink {
public:
    explicit StringSink(std::string& text) : text_(text)
    {
    }

    int write(const char* data, std::size_t count) override
    {
        text_.append(data, count);
        return 0;
    }

private:
    std::string& text_;
};

enum class Field { empty, refused, operand };

// Reads a field's text as the console reads the input at a prompt, so the
// same words are operands and the same refusals are given. A field holds one
// word: a second word is refused as well, since here it cannot be the other
// operand.
Field read_field(std::string_view name, const char* bytes, std::size_t size, OperandWord& word,
                 std::string& messages)
{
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
            return Field::operand;
        }
        message.text("dftmul: im Feld ").text(name).text(" steht mehr als ein Wort");
    }
    messages.append(message.content()).push_back('\n');
    return Field::refused;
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
                             const char* field2, std::size_t size2, double two_pi,
                             std::int32_t product)
{
    run->text.clear();
    std::int32_t outcome = PAGE_RAN;
    OperandWord word1;
    OperandWord word2;
    switch (read_field("m1", field1, size1, word1, run->text)) {
    case Field::empty:
        outcome |= PAGE_M1_EMPTY;
        break;
    case Field::refused:
        outcome |= PAGE_M1_REFUSED;
        break;
    case Field::operand:
        break;
    }
    switch (read_field("m2", field2, size2, word2, run->text)) {
    case Field::empty:
        outcome |= PAGE_M2_EMPTY;
        break;
    case Field::refused:
        outcome |= PAGE_M2_REFUSED;
        break;
    case Field::operand:
        break;
    }
    // The page offers only the features above; another turn or the block
    // would give a transcript the console does not print.
    if (two_pi != TWO_PI_APPROX && (FEATURES & PAGE_FEATURE_TURN) == 0) {
        outcome |= PAGE_TURN_UNKNOWN;
    }
    if (product != 0 && (FEATURES & PAGE_FEATURE_PRODUCT) == 0) {
        outcome |= PAGE_PRODUCT_UNKNOWN;
    }
    if (outcome != PAGE_RAN) {
        return outcome;
    }

    Workspace& ws = run->ws;
    set_operands(word1.value, word2.value, ws);
    compute_stages(ws);
    StringSink sink(run->text);
    TextOutput out(sink);
    report_transcript(ws, out);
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
}
