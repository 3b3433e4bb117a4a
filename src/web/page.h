#pragma once

#include <cstddef>
#include <cstdint>

// The web page's way into the program: one run of the stages on the two
// operand words of the page's fields, kept for JavaScript to read. The words
// are classified by the console's own reader and refused with its messages,
// and the transcript is written by the same report functions, so the page
// shows the console's bytes.
//
// Plain C functions, exported from the WebAssembly module. JavaScript owns a
// run through the pointer dftmul_page_new gives, reads texts as UTF-8 bytes
// and vectors as views of the module's memory (the very doubles the
// transcript prints), which stay valid until the next call of
// dftmul_page_run.

struct PageRun;
struct PageTiming;

// What dftmul_page_run did: 0 when it ran the stages, otherwise a sum of the
// flags below, and the text holds one message line per refused field, in
// the order m1, m2, turn.
enum PageOutcome : std::int32_t {
    PAGE_RAN = 0,
    PAGE_M1_EMPTY = 1,    // only blanks in the field m1
    PAGE_M1_REFUSED = 2,  // not an operand word, or more than one word
    PAGE_M2_EMPTY = 4,
    PAGE_M2_REFUSED = 8,
    PAGE_TURN_EMPTY = 16,    // only blanks in the turn field
    PAGE_TURN_REFUSED = 32,  // a turn the console's --two-pi refuses
};

// The options this core can run, a sum of the flags below: the page offers
// only these.
enum PageFeature : std::int32_t {
    PAGE_FEATURE_TURN = 1,     // any full turn, not only the default
    PAGE_FEATURE_PRODUCT = 2,  // the product block after the coefficients
    PAGE_FEATURE_FFT = 4,      // the transforms by the FFT (dftmul --fft)
};

// The options of a run, a sum of the flags below (dftmul_page_run's last
// argument); 1 and 0 keep meaning "with" and "without the product block".
enum PageOption : std::int32_t {
    PAGE_OPTION_PRODUCT = 1,  // the product block after the coefficients (--product)
    PAGE_OPTION_FFT = 2,      // the transforms by the FFT instead of the direct sums (--fft)
};

// How carrying the rounded coefficients ended (CarryOutcome).
enum PageCarryOutcome : std::int32_t {
    PAGE_CARRY_COMPLETE = 0,     // a product of 0 or more
    PAGE_CARRY_NEGATIVE = 1,     // the carry past the last coefficient is negative
    PAGE_CARRY_UNROUNDABLE = 2,  // coefficient `steps` could not be rounded
};

// The vectors of a run, each with transform-size entries.
enum PageVector : std::int32_t {
    PAGE_ROOT_COSINES,
    PAGE_ROOT_SINES,
    PAGE_SPECTRUM1_RE,
    PAGE_SPECTRUM1_IM,
    PAGE_SPECTRUM2_RE,
    PAGE_SPECTRUM2_IM,
    PAGE_PRODUCT_RE,
    PAGE_PRODUCT_IM,
    PAGE_COS_PART,
    PAGE_SIN_PART,
    PAGE_COEFFICIENTS,
};

extern "C" {

std::int32_t dftmul_page_features();

// The full turn the console computes with when none is given.
double dftmul_page_default_turn();

PageRun* dftmul_page_new();
void dftmul_page_delete(PageRun* run);

// The longest field text dftmul_page_run reads, in bytes: far more than an
// operand or a turn needs, and little enough to answer at once. A longer
// field is refused unread.
#define DFTMUL_PAGE_FIELD_LIMIT 4096

// Classifies the two operand fields' texts (size1 and size2 bytes, UTF-8 as
// typed) as the console classifies a typed word, and reads the turn field's
// text (turn_size bytes) as the console reads --two-pi=VALUE; blanks around
// a field's word are ignored. If all three are accepted, computes every
// stage and carries the product (see dftmul_page_carry_steps), and writes
// the console's transcript from the first "laenge ist:" line through the
// last coefficient line (no prompts), followed by the product block when
// options has PAGE_OPTION_PRODUCT, the transforms computed by the FFT when it
// has PAGE_OPTION_FFT: the bytes of "dftmul --two-pi=TURN [--product] [--fft]
// M1 M2". Returns a PageOutcome.
std::int32_t dftmul_page_run(PageRun* run, const char* field1, std::size_t size1,
                             const char* field2, std::size_t size2, const char* turn,
                             std::size_t turn_size, std::int32_t options);

// The transcript, or the messages of the refused fields; not NUL-terminated.
const char* dftmul_page_text(const PageRun* run);
std::size_t dftmul_page_text_size(const PageRun* run);

// The full turn of the last run, as read from the turn field.
double dftmul_page_turn(const PageRun* run);

// N, 0 before the first run.
std::int32_t dftmul_page_transform_size(const PageRun* run);

// The padded length and the digits (least significant first, padded-length
// entries) of operand 1 or 2.
std::int32_t dftmul_page_length(const PageRun* run, std::int32_t operand);
const std::int32_t* dftmul_page_digits(const PageRun* run, std::int32_t operand);

// The first entry of one of the vectors (a PageVector).
const double* dftmul_page_vector(const PageRun* run, std::int32_t vector);

// The product read off the coefficients, as the product block reports it:
// a PageCarryOutcome, the number of coefficients rounded and carried (N
// unless one could not be rounded), the rounded coefficients (steps
// entries) and the carries (steps + 1 entries: carries[k] goes into place
// k, the last one past the last coefficient). Every integer is below 2^53 in
// magnitude, so JavaScript reads it exactly.
std::int32_t dftmul_page_carry_outcome(const PageRun* run);
std::int32_t dftmul_page_carry_steps(const PageRun* run);
const std::int64_t* dftmul_page_rounded(const PageRun* run);
const std::int64_t* dftmul_page_carries(const PageRun* run);

// The carried product in decimal ("-" first when negative; empty when a
// coefficient could not be rounded), m1 * m2 by schoolbook multiplication,
// and whether the two are equal. Texts are not NUL-terminated.
const char* dftmul_page_product_text(const PageRun* run);
std::size_t dftmul_page_product_text_size(const PageRun* run);
const char* dftmul_page_schoolbook_text(const PageRun* run);
std::size_t dftmul_page_schoolbook_text_size(const PageRun* run);
std::int32_t dftmul_page_product_exact(const PageRun* run);

// The language of every text the core writes from now on (transcript,
// messages, explanations): the name of a catalog ("de", "en"). Returns 1,
// or 0 leaving the language as it was for an unknown name. German until
// set.
std::int32_t dftmul_page_set_language(const char* name, std::size_t size);

// The languages of the catalogs, one line each: the name --lang takes, a
// tab, and the language's own name ("de\tDeutsch\n"); the first is the
// default. Not NUL-terminated.
const char* dftmul_page_languages();
std::size_t dftmul_page_languages_size();

// Writes the explanation of part `part` of the last run (0 to 7, as
// report_explanation numbers them: the digit vectors, N and the padded
// vectors, the roots, the two forward transforms, the product, the inverse,
// the coefficients), the console's "# " lines for --explain with this run's
// N, vectors and turn as typed (named the default, as without --two-pi, when
// the field holds DEFAULT_TURN_TEXT), and returns its size (0 before a run or for
// another part); dftmul_page_explanation gives its bytes (UTF-8, not
// NUL-terminated), valid until the next call.
std::size_t dftmul_page_explain(PageRun* run, std::int32_t part);
const char* dftmul_page_explanation(const PageRun* run);

// The transforms whose FFT stages dftmul_page_fft_nodes gives, in the
// order the program runs them: both forward transforms, then the inverse's
// two FFTs, of the product's real parts and of i times its imaginary parts
// (the undivided cosine and sine parts).
enum PageFftTransform : std::int32_t {
    PAGE_FFT_FORWARD1,
    PAGE_FFT_FORWARD2,
    PAGE_FFT_INVERSE_COS,
    PAGE_FFT_INVERSE_SIN,
};

// The values at the nodes of one FFT of the last run (a PageFftTransform),
// as src/transform/fft.cpp computes them over the run's roots: log2(N) + 1
// columns of 2N doubles, column 0 the entries in bit-reversed order before
// the first stage and column s those after stage s, each column N real parts
// then N imaginary parts, row r of a column being entry r of the vector the
// butterflies work on. The last column of a forward transform is its
// spectrum; the real parts of the inverse's last columns are its undivided
// parts. Valid until the next call of this function or dftmul_page_run;
// nullptr before a run or for another number. With the direct sums (no
// PAGE_OPTION_FFT) the values are those the FFT would give.
const double* dftmul_page_fft_nodes(PageRun* run, std::int32_t transform);

// The turns from `from` to `to` in `count` equal steps (count >= 2, both
// ends included), and for each how many of the last run's N coefficients
// round to another integer than the exact convolution of the digits when
// the stages run under that turn with the run's operands and method: into
// wrong[0..count-1]. Returns count, or 0 before a run or for a count below 2,
// a turn outside what --two-pi takes (then nothing is written).
std::int32_t dftmul_page_sweep(PageRun* run, double from, double to, std::int32_t count,
                               std::int32_t* wrong);

// Writes the Python script of the console's "dftmul --numpy" for the last
// run (with --fft and --product as its options had them, the turn as typed)
// and returns its size, 0 before a run; dftmul_page_numpy_text gives its
// bytes (UTF-8, not NUL-terminated), valid until the next call.
std::size_t dftmul_page_numpy(PageRun* run);
const char* dftmul_page_numpy_text(const PageRun* run);

// The work the page times for its chart of operation counts: the long FFT
// of src/bignum/long_fft.h on 2^log2_length points (roots made and
// vectors filled once by dftmul_page_timing_new, in memory laid out as a
// product's), so that the page can time sizes far beyond a transcript's.
// Returns nullptr for log2_length outside 2 to 20 or when the memory (about
// 48 bytes a point) cannot be had.
PageTiming* dftmul_page_timing_new(std::int32_t log2_length);
void dftmul_page_timing_delete(PageTiming* timing);

// One forward and one inverse transform of the vectors, in place: the
// transforms of one multiplication's FFT, without the pointwise product.
// Returns the first real entry (the digit 1 it started as, up to rounding),
// so that no compiler drops the work.
double dftmul_page_timing_run(PageTiming* timing);
}
