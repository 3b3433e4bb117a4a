// The JSON document read back by a small parser of its own: the keys in
// their order, every real the very double of the run and written with no
// more significant digits than the shortest correctly rounded printf text
// that reads back as it, the integers and the product's strings.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/json_report.h"
#include "run/product.h"
#include "run/stages.h"
#include "run/workspace.h"
#include "test_support.h"

namespace {

// Runs the multiplication stages on a Workspace, writes its JSON report into a string, parses that
// string into a tree of Value and compares the tree with the same Workspace. Numbers stay as the
// text that was written, so one entry can serve both to recover the double and to count its
// digits. Parser throws on malformed structure, while the expect_ helpers report wrong contents
// through GoogleTest. The Workspace must be filled in order: operands, stages, carries, and only
// then the report.
struct Value {
    enum Kind { object, array, number, string, literal } kind = literal;
    std::string text;               // a number's, a string's (unquoted) or a literal's text
    std::vector<std::string> keys;  // an object's, in order, one for each of its items
    std::vector<Value> items;       // an array's entries or an object's values

    // Searches linearly, so the first of two equal keys would win. A missing key throws instead of
    // giving an empty Value, and so does any lookup in a Value that is not an object, since its
    // keys are empty.
    const Value& operator[](const std::string& key) const
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                return items[i];
            }
        }
        throw std::out_of_range("no key " + key);
    }
};

// JSON as the writer uses it: no escapes in strings.
class Parser {
public:
    // Only a reference to text is kept, so the string must outlive the parser. A temporary is
    // enough when document() is called in the same expression, because each Value copies its text.
    explicit Parser(const std::string& text) : text_(text)
    {
    }

    // Accepts exactly one value, with nothing but blanks and newlines after it.
    Value document()
    {
        Value value = parse();
        skip();
        if (at_ != text_.size()) {
            throw std::runtime_error("text after the document");
        }
        return value;
    }

private:
    void skip()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) {
            ++at_;
        }
    }

    // Skips blanks first, so callers need not do so before a punctuation mark. On success at_
    // stands just past c.
    void expect(char c)
    {
        skip();
        if (at_ >= text_.size() || text_[at_] != c) {
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(at_));
        }
        ++at_;
    }

    // Returns what lies between the quotes and leaves at_ after the closing one. It serves both
    // for keys and for string values.
    std::string string()
    {
        expect('"');
        const std::size_t end = text_.find('"', at_);
        std::string value = text_.substr(at_, end - at_);
        at_ = end + 1;
        return value;
    }

    // Recursive descent: each nested entry is read by a further call, and every call leaves at_
    // just past the value it read, where the caller looks for a comma or the closing bracket.
    Value parse()
    {
        skip();
        Value value;
        // at() throws at the end of the text, so a document cut short fails instead of being read
        // past its end.
        const char c = text_.at(at_);
        if (c == '{' || c == '[') {
            value.kind = c == '{' ? Value::object : Value::array;
            ++at_;
            skip();
            const char close = c == '{' ? '}' : ']';
            // An empty object or array has to be caught here, since the loop below begins by
            // reading an item.
            if (text_.at(at_) == close) {
                ++at_;
                return value;
            }
            for (;;) {
                if (c == '{') {
                    // One key is pushed for each item, before it, which keeps keys[i] and items[i]
                    // together as operator[] needs.
                    value.keys.push_back(string());
                    expect(':');
                }
                value.items.push_back(parse());
                skip();
                if (text_.at(at_) == close) {
                    ++at_;
                    return value;
                }
                expect(',');
            }
        }
        if (c == '"') {
            value.kind = Value::string;
            value.text = string();
            return value;
        }
        // A bare word runs up to the next delimiter, which is left unread: from "12,34]" this
        // takes "12" and the loop above then finds the comma.
        const std::size_t end = text_.find_first_of(",]}\n ", at_);
        value.text = text_.substr(at_, end - at_);
        value.kind = value.text == "true" || value.text == "false" || value.text == "null"
                         ? Value::literal
                         : Value::number;
        at_ = end;
        return value;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

// The fewest significant digits of a correctly rounded "%.*e" that reads
// back as value (a shortest writer may find a text of one digit fewer that
// is not the correctly rounded one, never one of more digits).
int shortest_digits(double value)
{
    // The precision is digits - 1 because "%.*e" writes one digit before the point. For 6.53 the
    // tries are 7e+00, 6.5e+00 and 6.53e+00, and the third reads back equal, giving 3. Seventeen
    // digits are enough for any finite double.
    for (int digits = 1; digits <= 17; ++digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) {
            return digits;
        }
    }
    return 17;
}

// Counts from the first nonzero digit to the last, whatever the notation. "0.00120" gives the
// digits 000120, of which 12 count, so 2; an exponent is cut off beforehand.
int significant_digits(const std::string& number)
{
    const std::size_t e = number.find_first_of("eE");
    std::string mantissa = number.substr(0, e);
    std::string digits;
    for (const char c : mantissa) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const std::size_t first = digits.find_first_not_of('0');
    // A zero has no nonzero digit to count from and is taken as one digit.
    if (first == std::string::npos) {
        return 1;
    }
    const std::size_t last = digits.find_last_not_of('0');
    return static_cast<int>(last - first + 1);
}

void expect_real(const Value& value, double expected, const std::string& where)
{
    ASSERT_EQ(value.kind, Value::number) << where;
    const double read = std::strtod(value.text.c_str(), nullptr);
    // Bits are compared, not values, because == would let -0.0 pass for 0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected))
        << where << ": " << value.text;
    if (expected != 0.0) {
        EXPECT_LE(significant_digits(value.text), shortest_digits(expected))
            << where << ": " << value.text;
    }
}

// The list must have exactly n entries; expected may be longer, and only its first n are compared.
// A failed size check leaves this function before any indexing, but the calling test goes on.
void expect_reals(const Value& list, const RealVector& expected, std::int32_t n,
                  const std::string& where)
{
    ASSERT_EQ(list.items.size(), static_cast<std::size_t>(n)) << where;
    for (std::size_t k = 0; k < list.items.size(); ++k) {
        expect_real(list.items[k], expected[k], where + "[" + std::to_string(k) + "]");
    }
}

// Each entry is a two-element array, real part first, taken from two separate vectors.
void expect_pairs(const Value& list, const RealVector& re, const RealVector& im, std::int32_t n,
                  const std::string& where)
{
    ASSERT_EQ(list.items.size(), static_cast<std::size_t>(n)) << where;
    for (std::size_t k = 0; k < list.items.size(); ++k) {
        ASSERT_EQ(list.items[k].items.size(), 2U) << where;
        expect_real(list.items[k].items[0], re[k], where + " re " + std::to_string(k));
        expect_real(list.items[k].items[1], im[k], where + " im " + std::to_string(k));
    }
}

// Joins the entries from first up to but not including end, in the same form as the overload for a
// parsed list, so the two can be compared as strings.
template <typename Vector>
std::string integers(const Vector& values, std::int32_t first, std::int32_t end)
{
    std::string text;
    for (std::int32_t k = first; k < end; ++k) {
        if (k != first) {
            text += ',';
        }
        text += std::to_string(values[static_cast<std::size_t>(k)]);
    }
    return text;
}

// Joins the texts as written, without converting them, so an integer written as "8.0" would not
// match "8".
std::string integers(const Value& list)
{
    std::string text;
    for (const Value& item : list.items) {
        if (!text.empty()) {
            text += ',';
        }
        text += item.text;
    }
    return text;
}

std::string json_of(const Workspace& ws)
{
    struct Keep final : TextSink {
        std::string text;
        int write(const char* data, std::size_t count) override
        {
            text.append(data, count);
            return 0;
        }
    } keep;
    // The flush must come before keep.text is returned, so that whatever out still holds has
    // reached the sink.
    TextOutput out(keep);
    write_json_report(ws, out);
    EXPECT_TRUE(out.flush());
    return keep.text;
}

TEST(JsonReport, EveryValueReadsBackAsTheRunsOwn)
{
    const struct {
        const char* m1;
        const char* m2;
        double two_pi;
        bool fft;
    } runs[] = {
        {"12", "34", TWO_PI_APPROX, false},
        {"91", "11", 6.53, false},
        {"99", "0", 0.000001, false},
        {"4294967295", "4294967295", 6.283185307179586, true},
    };
    const char* const keys[] = {"m1",       "m2",        "two_pi",       "n",
                                "length1",  "length2",   "digits1",      "digits2",
                                "roots",    "spectrum1", "spectrum2",    "product",
                                "cos_part", "sin_part",  "coefficients", "result"};
    const char* const result_keys[] = {"rounded", "carries", "product", "schoolbook", "exact"};
    for (const auto& run : runs) {
        const auto ws = std::make_unique<Workspace>();
        ws->two_pi = run.two_pi;
        ws->fft = run.fft;
        set_operands(operand_of(run.m1), operand_of(run.m2), *ws);
        compute_stages(*ws);
        carry_product(*ws);
        const std::string text = json_of(*ws);
        const std::string name = std::string(run.m1) + " x " + run.m2;
        ASSERT_TRUE(text.ends_with("}\n")) << name;
        const Value doc = Parser(text).document();
        // Fatal on purpose: the loop below indexes doc.keys by the expected count.
        ASSERT_EQ(doc.keys.size(), std::size(keys)) << name;
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            EXPECT_EQ(doc.keys[i], keys[i]) << name;
        }
        const std::int32_t n = ws->transform_size;
        EXPECT_EQ(doc["m1"].text, run.m1);
        EXPECT_EQ(doc["m2"].text, run.m2);
        expect_real(doc["two_pi"], run.two_pi, name + " two_pi");
        EXPECT_EQ(doc["n"].text, std::to_string(n));
        EXPECT_EQ(doc["length1"].text, std::to_string(ws->length1));
        EXPECT_EQ(doc["length2"].text, std::to_string(ws->length2));
        EXPECT_EQ(integers(doc["digits1"]), integers(ws->digits1, 0, ws->length1));
        EXPECT_EQ(integers(doc["digits2"]), integers(ws->digits2, 0, ws->length2));
        expect_pairs(doc["roots"], ws->roots.cosines, ws->roots.sines, n, name + " roots");
        expect_pairs(doc["spectrum1"], ws->spectrum1.re, ws->spectrum1.im, n, name);
        expect_pairs(doc["spectrum2"], ws->spectrum2.re, ws->spectrum2.im, n, name);
        expect_pairs(doc["product"], ws->product.re, ws->product.im, n, name);
        expect_reals(doc["cos_part"], ws->cos_part, n, name + " cos_part");
        expect_reals(doc["sin_part"], ws->sin_part, n, name + " sin_part");
        expect_reals(doc["coefficients"], ws->coefficients, n, name + " coefficients");

        const Value& result = doc["result"];
        ASSERT_EQ(result.keys.size(), std::size(result_keys)) << name;
        for (std::size_t i = 0; i < std::size(result_keys); ++i) {
            EXPECT_EQ(result.keys[i], result_keys[i]) << name;
        }
        // Rounded to the nearest integer, the carries leaving each place.
        std::string rounded;
        for (std::int32_t k = 0; k < n; ++k) {
            const double c = ws->coefficients[static_cast<std::size_t>(k)];
            if (k != 0) {
                rounded += ',';
            }
            // llround takes halves away from zero, 2.5 to 3 and -2.5 to -3, and the report has to
            // agree with that.
            rounded += std::to_string(std::llround(c));
        }
        EXPECT_EQ(integers(result["rounded"]), rounded) << name;
        // Entry 0 is left out and entry n included, which makes n carries, one for each place.
        EXPECT_EQ(integers(result["carries"]), integers(ws->carried.carries, 1, n + 1)) << name;
        EXPECT_EQ(result["product"].text, ws->carried.product()) << name;
        // Below 2^64 each.
        EXPECT_EQ(result["schoolbook"].text,
                  std::to_string(std::stoull(run.m1) * std::stoull(run.m2)))
            << name;
        // The flag is checked against the report's own two products, so a run whose two_pi is too
        // poor for a right product still passes if it says false.
        EXPECT_EQ(result["exact"].text,
                  result["product"].text == result["schoolbook"].text ? "true" : "false")
            << name;
    }
}

// Coefficients that cannot be rounded: no integers, no product, and a real
// that is not finite as null.
TEST(JsonReport, AnUnroundableCoefficientLeavesNoProduct)
{
    Workspace ws;
    set_operands(operand_of("12"), operand_of("34"), ws);
    compute_stages(ws);
    // Placed between the two stages: earlier it would be overwritten by the computation, later the
    // carrying would not see it.
    ws.coefficients[1] = std::numeric_limits<double>::infinity();
    carry_product(ws);
    // The Value is copied out, since the document it belongs to is a temporary that ends with this
    // statement.
    const Value result = Parser(json_of(ws)).document()["result"];
    EXPECT_EQ(result["rounded"].text, "null");
    EXPECT_EQ(result["carries"].text, "null");
    EXPECT_EQ(result["product"].text, "null");
    // The schoolbook product comes from the operands, not the coefficients, so it survives: 12 x
    // 34 = 408. With no product to equal it, exact is false.
    EXPECT_EQ(result["schoolbook"].text, "408");
    EXPECT_EQ(result["exact"].text, "false");
    EXPECT_EQ(Parser(json_of(ws)).document()["coefficients"].items[1].text, "null");
}

}  // namespace
