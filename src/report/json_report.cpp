/*
 * Writes a finished run as JSON text, piece by piece and in a fixed key order. write_json_report
 * hands the workspace's vectors to small helpers that print lists of reals, pairs or integers, and
 * put_result nests the carried product as the last object. Nothing is computed here, so the stages
 * and the carrying must have filled the workspace beforehand. The helpers keep no state between
 * calls; the commas between top-level keys come from put_key.
 */
#include "report/json_report.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/shortest.h"

namespace {

// Loop counters are signed 32-bit, vector positions are not: an index must not be negative, or the
// cast would turn it into a huge position.
std::size_t at(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

// The shortest text that reads back as value ("1", "-0",
// "0.0000013267948966775328"). Every value of a run is finite (see
// ROUNDING_LIMIT); JSON has no other numbers, so anything else would be
// written as null.
void put_number(TextOutput& out, double value)
{
    if (!std::isfinite(value)) {
        out.text("null");
        return;
    }
    std::array<char, SHORTEST_TEXT_CAPACITY> text;
    out.text(std::string_view(text.data(), format_shortest(value, text.data())));
}

// The strings are decimal digits (and a minus sign): nothing to escape.
void put_string(TextOutput& out, std::string_view text)
{
    out.text("\"");
    out.text(text);
    out.text("\"");
}

// Begins with the comma that ends the previous entry, so it fits every top-level key but the
// first, which write_json_report writes by hand.
void put_key(TextOutput& out, std::string_view key)
{
    out.text(",\n  \"");
    out.text(key);
    out.text("\": ");
}

void put_reals(TextOutput& out, std::int32_t n, const RealVector& values)
{
    out.text("[");
    for (std::int32_t k = 0; k < n; ++k) {
        if (k != 0) {
            out.text(", ");
        }
        put_number(out, values[at(k)]);
    }
    out.text("]");
}

// Both vectors need at least n entries. The separator comes before each pair but the first, so n =
// 2 gives the form [[1, 0], [-1, 0]] and n = 0 gives [].
void put_pairs(TextOutput& out, std::int32_t n, const RealVector& first, const RealVector& second)
{
    out.text("[");
    for (std::int32_t k = 0; k < n; ++k) {
        out.text(k == 0 ? "[" : ", [");
        put_number(out, first[at(k)]);
        out.text(", ");
        put_number(out, second[at(k)]);
        out.text("]");
    }
    out.text("]");
}

// Prints the half-open range from first to end - 1; an empty range gives []. The element type is
// left to the caller's vector, so digits, rounded coefficients and carries share this code.
template <typename Vector>
void put_integers(TextOutput& out, std::int32_t first, std::int32_t end, const Vector& values)
{
    out.text("[");
    for (std::int32_t k = first; k < end; ++k) {
        if (k != first) {
            out.text(", ");
        }
        out.integer(values[at(k)]);
    }
    out.text("]");
}

void put_result(TextOutput& out, const Workspace& ws)
{
    const CarriedProduct& carried = ws.carried;
    // When the coefficients could not be rounded, rounded, carries and product become null but
    // keep their keys; schoolbook and exact are written either way.
    const bool rounded = carried.outcome != CarryOutcome::unroundable;
    out.text("{\n    \"rounded\": ");
    if (rounded) {
        put_integers(out, 0, carried.steps, carried.rounded);
    } else {
        out.text("null");
    }
    // carries[k + 1] leaves place k; the last is what remains after the
    // last coefficient.
    out.text(",\n    \"carries\": ");
    // With steps = 3 this prints carries[1] to carries[3], as many entries as rounded has, so
    // equal positions in the two lists belong to the same place.
    if (rounded) {
        put_integers(out, 1, carried.steps + 1, carried.carries);
    } else {
        out.text("null");
    }
    out.text(",\n    \"product\": ");
    if (rounded) {
        put_string(out, carried.product());
    } else {
        out.text("null");
    }
    out.text(",\n    \"schoolbook\": ");
    put_string(out, carried.schoolbook_product());
    out.text(",\n    \"exact\": ");
    out.text(carried.exact ? "true" : "false");
    out.text("\n  }");
}

}  // namespace

void write_json_report(const Workspace& ws, TextOutput& out)
{
    const std::int32_t n = ws.transform_size;
    out.text("{\n  \"m1\": ");
    put_string(out, ws.m1.decimal());
    put_key(out, "m2");
    put_string(out, ws.m2.decimal());
    put_key(out, "two_pi");
    put_number(out, ws.two_pi);
    put_key(out, "n");
    out.integer(n);
    put_key(out, "length1");
    out.integer(ws.length1);
    put_key(out, "length2");
    out.integer(ws.length2);
    put_key(out, "digits1");
    // The digit lists hold length1 and length2 entries, whereas the stage lists below hold n.
    put_integers(out, 0, ws.length1, ws.digits1);
    put_key(out, "digits2");
    put_integers(out, 0, ws.length2, ws.digits2);
    put_key(out, "roots");
    put_pairs(out, n, ws.roots.cosines, ws.roots.sines);
    put_key(out, "spectrum1");
    put_pairs(out, n, ws.spectrum1.re, ws.spectrum1.im);
    put_key(out, "spectrum2");
    put_pairs(out, n, ws.spectrum2.re, ws.spectrum2.im);
    put_key(out, "product");
    put_pairs(out, n, ws.product.re, ws.product.im);
    put_key(out, "cos_part");
    put_reals(out, n, ws.cos_part);
    put_key(out, "sin_part");
    put_reals(out, n, ws.sin_part);
    put_key(out, "coefficients");
    put_reals(out, n, ws.coefficients);
    put_key(out, "result");
    put_result(out, ws);
    out.text("\n}\n");
}
