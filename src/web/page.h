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

// What dftmul_page_run did: 0 when it ran the stages, otherwise a sum of the
// flags below, and the text holds one message line per refused field.
enum PageOutcome : std::int32_t {
    PAGE_RAN = 0,
    PAGE_M1_EMPTY = 1,    // only blanks in the field m1
    PAGE_M1_REFUSED = 2,  // not an operand word, or more than one word
    PAGE_M2_EMPTY = 4,
    PAGE_M2_REFUSED = 8,
    PAGE_TURN_UNKNOWN = 16,     // another turn than the core computes with
    PAGE_PRODUCT_UNKNOWN = 32,  // a product block the core does not report
};

// The options this core can run, a sum of the flags below: the page offers
// only these.
enum PageFeature : std::int32_t {
    PAGE_FEATURE_TURN = 1,     // any full turn, not only the default
    PAGE_FEATURE_PRODUCT = 2,  // the product block after the coefficients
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

// Classifies the two fields' texts (size1 and size2 bytes, UTF-8 as typed)
// as the console classifies a typed word: blanks around the word are
// ignored. If both hold an operand and the options are ones the core knows,
// computes every stage with the full turn two_pi and writes the console's
// transcript from the first "laenge ist:" line through the last coefficient
// line (no prompts), with the product block when product is not 0. Returns
// a PageOutcome.
std::int32_t dftmul_page_run(PageRun* run, const char* field1, std::size_t size1,
                             const char* field2, std::size_t size2, double two_pi,
                             std::int32_t product);

// The transcript, or the messages of the refused fields; not NUL-terminated.
const char* dftmul_page_text(const PageRun* run);
std::size_t dftmul_page_text_size(const PageRun* run);

// N, 0 before the first run.
std::int32_t dftmul_page_transform_size(const PageRun* run);

// The padded length and the digits (least significant first, padded-length
// entries) of operand 1 or 2.
std::int32_t dftmul_page_length(const PageRun* run, std::int32_t operand);
const std::int32_t* dftmul_page_digits(const PageRun* run, std::int32_t operand);

// The first entry of one of the vectors (a PageVector).
const double* dftmul_page_vector(const PageRun* run, std::int32_t vector);
}
