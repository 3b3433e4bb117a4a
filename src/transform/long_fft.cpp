#include "transform/exact_arithmetic.h"
// (first: the floating-point rules cover this whole file)

#include "transform/long_fft.h"

#include <cstddef>
#include <cstdint>

#include "transform/unit_root.h"

// On x86-64 Linux the two kernels that do most of the work are built twice,
// for the baseline and for AVX2 (four doubles a register instead of two), and
// the loader picks the one the processor can run. Every lane does the
// operations of the scalar code, each rounded once (no contraction into
// fused multiply-adds, which AVX2 alone does not have), so both give the same
// bytes and the error bound holds for both.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define DFTMUL_WIDE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define DFTMUL_WIDE_KERNEL
#endif

namespace {

// A sub-transform of at most this many points (16 bytes each) stays in the
// second-level cache while the recursion finishes all its levels.
constexpr std::size_t CACHED_LENGTH = std::size_t{1} << 13;

// The double nearest to 2 pi.
constexpr double TWO_PI_ROUNDED = 6.283185307179586;

// Roots of the first octant are products of a root of a multiple of
// L steps and one of fewer steps, L the power of two nearest above
// sqrt(N/8): about 2 sqrt(N/8) correctly rounded cosines and sines (each
// costs several hundred nanoseconds) instead of N/8.
std::size_t root_step_count(std::size_t last)
{
    std::size_t steps = 1;
    while (steps * steps <= last) {
        steps *= 2;
    }
    return steps;
}

// a + b as an unevaluated sum hi + lo, exactly (Knuth's two-sum).
void two_sum(double a, double b, double& hi, double& lo)
{
    hi = a + b;
    const double b_part = hi - a;
    const double a_part = hi - b_part;
    lo = (a - a_part) + (b - b_part);
}

// a * b as hi + lo, exactly (Dekker's product with Veltkamp's splitting, for
// |a|, |b| <= 1: no overflow in the splitting).
void two_product(double a, double b, double& hi, double& lo)
{
    constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
    const double ta = SPLITTER * a;
    const double a_hi = ta - (ta - a);
    const double a_lo = a - a_hi;
    const double tb = SPLITTER * b;
    const double b_hi = tb - (tb - b);
    const double b_lo = b - b_hi;
    hi = a * b;
    lo = ((a_hi * b_hi - hi) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo;
}

// x y - z w rounded to nearest within u |x y - z w| + 2^-100 (|x|, |y|, |z|,
// |w| <= 1): both products exact, their difference exact as s + r, the
// small parts (each below 2^-53) added with a relative error of 2u.
double difference_of_products(double x, double y, double z, double w)
{
    double p1 = 0.0;
    double e1 = 0.0;
    double p2 = 0.0;
    double e2 = 0.0;
    two_product(x, y, p1, e1);
    two_product(z, w, p2, e2);
    double sum = 0.0;
    double rest = 0.0;
    two_sum(p1, -p2, sum, rest);
    return sum + (rest + (e1 - e2));
}

// (out_re[b] + i out_im[b]) = (c + i s)(base_re[b] + i base_im[b]) for b <
// count, each part rounded once from its exact value: the roots of a + b
// from the roots of a and of b. In SIMD lanes where the compiler can (the
// roundings of every lane are those of the scalar code).
DFTMUL_WIDE_KERNEL
void rotate_roots(double c, double s, const double* __restrict base_re,
                  const double* __restrict base_im, std::size_t count, double* __restrict out_re,
                  double* __restrict out_im)
{
    for (std::size_t b = 0; b < count; ++b) {
        out_re[b] = difference_of_products(c, base_re[b], s, base_im[b]);
        out_im[b] = -difference_of_products(-s, base_re[b], c, base_im[b]);
    }
}

// The start of part `part` of `parts` of count things: count part / parts,
// in 64 bits (a 32-bit size_t would overflow on the product).
std::size_t share(std::size_t count, std::size_t part, std::size_t parts)
{
    return static_cast<std::size_t>(std::uint64_t{count} * part / parts);
}

// The roots w_M^j for 0 <= j <= M/8, as the header's error bound assumes,
// in two steps: first those of the first L steps (j < L, each correctly
// rounded), then, from them, those of j = a + b for a = L, 2L, ... (the
// multiples of L that are at most M/8, part `part` of `parts` of them).
void first_octant_steps(std::size_t m, double* re, double* im)
{
    // Exact: a power of two divides.
    const double step = TWO_PI_ROUNDED / static_cast<double>(m);
    const std::size_t last = m / 8;
    const std::size_t steps = root_step_count(last);
    for (std::size_t b = 0; b <= last && b < steps; ++b) {
        correctly_rounded_cos_sin(step * static_cast<double>(b), re[b], im[b]);
    }
}

void first_octant_part(std::size_t m, std::size_t part, std::size_t parts, double* re, double* im)
{
    const double step = TWO_PI_ROUNDED / static_cast<double>(m);
    const std::size_t last = m / 8;
    const std::size_t steps = root_step_count(last);
    const std::size_t multiples = last / steps;
    const std::size_t end = share(multiples, part + 1, parts);
    for (std::size_t i = share(multiples, part, parts); i < end; ++i) {
        const std::size_t a = steps * (i + 1);
        double c = 0.0;
        double s = 0.0;
        correctly_rounded_cos_sin(step * static_cast<double>(a), c, s);
        re[a] = c;
        im[a] = s;
        // Entries a + 1 to a + steps - 1, or to the last (a >= steps: apart
        // from entries 1 to steps - 1).
        const std::size_t count = last - a < steps - 1 ? last - a : steps - 1;
        rotate_roots(c, s, re + 1, im + 1, count, re + a + 1, im + a + 1);
    }
}

// The roots of a level of at least this many entries are made from those of
// the level above, every second one: a stream through memory, where taking
// them from the weights (as the short levels do) reads one cache line per
// root, which took twice as long at N = 2^22 (18 ms instead of 9).
constexpr std::size_t ROOTS_FROM_ABOVE = 1024;

// out[j] = above[2 j] for first <= j < last.
void every_second(const double* above_re, const double* above_im, std::size_t first,
                  std::size_t last, double* out_re, double* out_im)
{
    for (std::size_t j = first; j < last; ++j) {
        out_re[j] = above_re[2 * j];
        out_im[j] = above_im[2 * j];
    }
}

// Entries first <= j < last of out_re and out_im: the root w_{4N}^k, k = j
// stride < 2N (an angle below pi; stride a power of two), from the weights'
// first octant (entries 0 to N/2): in the second octant reflected about
// pi/4, in the second quadrant turned by a right angle, (c + i s) i = -s +
// i c. One loop per octant, each a plain strided copy.
void roots_from_weights(const double* weight_re, const double* weight_im, std::size_t n,
                        std::size_t stride, std::size_t first, std::size_t last, double* out_re,
                        double* out_im)
{
    // The first j past each octant (k <= N/2, k <= N, k <= 3N/2), or last;
    // 3N/2 / stride as N / stride + N/2 / stride (3N overflows a 32-bit
    // size_t at N = 2^30).
    const auto end = [last](std::size_t past) { return past < last ? past : last; };
    const std::size_t first_octant_end = end(n / 2 / stride + 1);
    const std::size_t second_octant_end = end(n / stride + 1);
    const std::size_t third_octant_end = end(n / stride + n / 2 / stride + 1);
    std::size_t j = first;
    for (; j < first_octant_end; ++j) {
        out_re[j] = weight_re[j * stride];
        out_im[j] = weight_im[j * stride];
    }
    for (; j < second_octant_end; ++j) {
        out_re[j] = weight_im[n - j * stride];
        out_im[j] = weight_re[n - j * stride];
    }
    for (; j < third_octant_end; ++j) {
        out_re[j] = -weight_im[j * stride - n];
        out_im[j] = weight_re[j * stride - n];
    }
    for (; j < last; ++j) {
        out_re[j] = -weight_re[2 * n - j * stride];
        out_im[j] = weight_im[2 * n - j * stride];
    }
}

// The kept roots of level h (see the header).
const double* level_of(const double* root, std::size_t h)
{
    return root + long_fft_level_start(h);
}

// (a, c) -> (a + c, (a - c) * conj(w_{2h}^j)) for first <= j < last in one
// block of 2h points, j < long_fft_kept_roots(h) (the forward transform's only
// single level is h = 1, whose one root is kept).
void forward_pairs(const double* __restrict wr, const double* __restrict wi, std::size_t h,
                   std::size_t first, std::size_t last, double* __restrict ar,
                   double* __restrict ai)
{
    double* const cr = ar + h;
    double* const ci = ai + h;
    for (std::size_t j = first; j < last; ++j) {
        const double dr = ar[j] - cr[j];
        const double di = ai[j] - ci[j];
        ar[j] = ar[j] + cr[j];
        ai[j] = ai[j] + ci[j];
        // (dr + i di)(c - i s) = (dr c + di s) + i (di c - dr s)
        cr[j] = dr * wr[j] + di * wi[j];
        ci[j] = di * wr[j] - dr * wi[j];
    }
}

// (a, b) -> (a + b w_{2h}^j, a - b w_{2h}^j) for first <= j < last in one
// block of 2h points, the root of j at entry j - skip of (wr, wi), turned
// if TURNED.
template <bool TURNED>
void inverse_pairs(const double* __restrict wr, const double* __restrict wi, std::size_t h,
                   std::size_t skip, std::size_t first, std::size_t last, double* __restrict ar,
                   double* __restrict ai)
{
    double* const br = ar + h;
    double* const bi = ai + h;
    for (std::size_t j = first; j < last; ++j) {
        const double c = TURNED ? 0.0 - wi[j - skip] : wr[j - skip];
        const double s = TURNED ? wr[j - skip] : wi[j - skip];
        // (br + i bi)(c + i s) = (br c - bi s) + i (br s + bi c)
        const double tr = br[j] * c - bi[j] * s;
        const double ti = br[j] * s + bi[j] * c;
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] = ar[j] + tr;
        ai[j] = ai[j] + ti;
    }
}

// inverse_pairs for first <= j < last of level h, the stored roots and the
// turned ones.
void inverse_pairs_of_level(const double* root_re, const double* root_im, std::size_t h,
                            std::size_t first, std::size_t last, double* re, double* im)
{
    const double* const wr = level_of(root_re, h);
    const double* const wi = level_of(root_im, h);
    const std::size_t stored = long_fft_kept_roots(h);
    const std::size_t split = last < stored ? last : stored;
    if (first < split) {
        inverse_pairs<false>(wr, wi, h, 0, first, split, re, im);
    }
    const std::size_t from = first > stored ? first : stored;
    if (from < last) {
        inverse_pairs<true>(wr, wi, h, stored, from, last, re, im);
    }
}

// One level of decimation in frequency on `blocks` blocks of 2h points:
// (a, c) -> (a + c, (a - c) * conj(w_{2h}^j)), for h = 1 (its root is 1).
void forward_level_one(const double* root_re, const double* root_im, std::size_t blocks, double* re,
                       double* im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        forward_pairs(level_of(root_re, 1), level_of(root_im, 1), 1, 0, 1, re + 2 * b, im + 2 * b);
    }
}

// One level of decimation in time on `blocks` blocks of 2h points:
// (a, b) -> (a + b w_{2h}^j, a - b w_{2h}^j).
void inverse_level(const double* root_re, const double* root_im, std::size_t h, std::size_t blocks,
                   double* re, double* im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        inverse_pairs_of_level(root_re, root_im, h, 0, h, re + 2 * h * b, im + 2 * h * b);
    }
}

#if defined(__GNUC__)
#define DFTMUL_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define DFTMUL_ALWAYS_INLINE inline
#endif

// The butterflies of forward_two_levels for j < count in one block of 4 q
// points, whose quarters start at (r0, i0) to (r3, i3): the quarters as
// separate pointers, so that the compiler may run several j at once in SIMD
// lanes (the roundings of every lane are those of the scalar code). The
// root of level h at (ur, ui) and that of j + q turned from it; the root of
// level h/2 at (vr, vi), turned if TURNED.
template <bool TURNED>
DFTMUL_ALWAYS_INLINE void forward_two_levels_body(
    const double* __restrict ur, const double* __restrict ui, const double* __restrict vr,
    const double* __restrict vi, std::size_t count, double* __restrict r0, double* __restrict i0,
    double* __restrict r1, double* __restrict i1, double* __restrict r2, double* __restrict i2,
    double* __restrict r3, double* __restrict i3)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double p0r = r0[j];
        const double p0i = i0[j];
        const double p1r = r1[j];
        const double p1i = i1[j];
        const double p2r = r2[j];
        const double p2i = i2[j];
        const double p3r = r3[j];
        const double p3i = i3[j];
        const double uc = ur[j];
        const double us = ui[j];
        const double tc = 0.0 - us;  // w_{2h}^(j + h/2), turned
        const double ts = uc;
        const double vc = TURNED ? 0.0 - vi[j] : vr[j];
        const double vs = TURNED ? vr[j] : vi[j];
        // Level h: (p0, p2) by w_{2h}^j, (p1, p3) by w_{2h}^(j + h/2).
        const double d0r = p0r - p2r;
        const double d0i = p0i - p2i;
        const double q0r = p0r + p2r;
        const double q0i = p0i + p2i;
        const double q2r = d0r * uc + d0i * us;
        const double q2i = d0i * uc - d0r * us;
        const double d1r = p1r - p3r;
        const double d1i = p1i - p3i;
        const double q1r = p1r + p3r;
        const double q1i = p1i + p3i;
        const double q3r = d1r * tc + d1i * ts;
        const double q3i = d1i * tc - d1r * ts;
        // Level h/2: (q0, q1) and (q2, q3) by w_h^j.
        const double e0r = q0r - q1r;
        const double e0i = q0i - q1i;
        r0[j] = q0r + q1r;
        i0[j] = q0i + q1i;
        r1[j] = e0r * vc + e0i * vs;
        i1[j] = e0i * vc - e0r * vs;
        const double e1r = q2r - q3r;
        const double e1i = q2i - q3i;
        r2[j] = q2r + q3r;
        i2[j] = q2i + q3i;
        r3[j] = e1r * vc + e1i * vs;
        i3[j] = e1i * vc - e1r * vs;
    }
}

// The two instances, each built for the baseline and for AVX2.
DFTMUL_WIDE_KERNEL
void forward_two_levels_block(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t count, double* __restrict r0, double* __restrict i0,
                              double* __restrict r1, double* __restrict i1, double* __restrict r2,
                              double* __restrict i2, double* __restrict r3, double* __restrict i3)
{
    forward_two_levels_body<false>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
}

DFTMUL_WIDE_KERNEL
void forward_two_levels_block_turned(const double* __restrict ur, const double* __restrict ui,
                                     const double* __restrict vr, const double* __restrict vi,
                                     std::size_t count, double* __restrict r0,
                                     double* __restrict i0, double* __restrict r1,
                                     double* __restrict i1, double* __restrict r2,
                                     double* __restrict i2, double* __restrict r3,
                                     double* __restrict i3)
{
    forward_two_levels_body<true>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
}

// Two levels on many short blocks (a quarter of at most SHORT_QUARTER
// points, whose roots are all kept): the loop over the blocks inside one
// kernel, and the quarter's length a constant that the compiler unrolls.
// With a call per block, the last four levels of a transform took two
// thirds of the time of all twelve that run in the cache.
constexpr std::size_t SHORT_QUARTER = 8;

template <std::size_t Q>
DFTMUL_ALWAYS_INLINE void forward_short_blocks(const double* __restrict ur,
                                               const double* __restrict ui,
                                               const double* __restrict vr,
                                               const double* __restrict vi, std::size_t blocks,
                                               double* __restrict re, double* __restrict im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 4 * Q * b;
        double* const i = im + 4 * Q * b;
        forward_two_levels_body<false>(ur, ui, vr, vi, Q, r, i, r + Q, i + Q, r + 2 * Q, i + 2 * Q,
                                       r + 3 * Q, i + 3 * Q);
    }
}

DFTMUL_WIDE_KERNEL
void forward_two_levels_short(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t q, std::size_t blocks, double* __restrict re,
                              double* __restrict im)
{
    switch (q) {
    case 1:
        forward_short_blocks<1>(ur, ui, vr, vi, blocks, re, im);
        break;
    case 2:
        forward_short_blocks<2>(ur, ui, vr, vi, blocks, re, im);
        break;
    case 4:
        forward_short_blocks<4>(ur, ui, vr, vi, blocks, re, im);
        break;
    default:
        forward_short_blocks<SHORT_QUARTER>(ur, ui, vr, vi, blocks, re, im);
        break;
    }
}

// Two levels of decimation in frequency at once, h and h/2, on `blocks`
// blocks of 2h points (h >= 2): the same butterflies as a level h followed
// by a level h/2, each rounded as there, with one pass over the data
// instead of two. For j < h/2 the points j, j + h/2, j + h, j + 3h/2: level
// h pairs the first with the third and the second with the fourth, level
// h/2 the first with the second and the third with the fourth.
void forward_two_levels(const double* root_re, const double* root_im, std::size_t h,
                        std::size_t blocks, double* re, double* im)
{
    const std::size_t q = h / 2;
    // w_{2h}^j, j < q, all stored; w_h^j stored below `split`.
    const double* const ur = level_of(root_re, h);
    const double* const ui = level_of(root_im, h);
    const double* const vr = level_of(root_re, q);
    const double* const vi = level_of(root_im, q);
    if (q <= SHORT_QUARTER) {
        forward_two_levels_short(ur, ui, vr, vi, q, blocks, re, im);
        return;
    }
    const std::size_t split = long_fft_kept_roots(q);
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 2 * h * b;
        double* const i = im + 2 * h * b;
        forward_two_levels_block(ur, ui, vr, vi, split, r, i, r + q, i + q, r + h, i + h, r + h + q,
                                 i + h + q);
        const std::size_t s = split;
        forward_two_levels_block_turned(ur + s, ui + s, vr, vi, q - s, r + s, i + s, r + q + s,
                                        i + q + s, r + h + s, i + h + s, r + h + q + s,
                                        i + h + q + s);
    }
}

// The butterflies of inverse_two_levels for j < count in one block of 4 h
// points, whose quarters start at (r0, i0) to (r3, i3) (separate pointers,
// as for forward_two_levels_body). The root of level h at (ur, ui), turned
// if TURNED; that of level 2h at (vr, vi), and that of j + h turned from
// it.
template <bool TURNED>
DFTMUL_ALWAYS_INLINE void inverse_two_levels_body(
    const double* __restrict ur, const double* __restrict ui, const double* __restrict vr,
    const double* __restrict vi, std::size_t count, double* __restrict r0, double* __restrict i0,
    double* __restrict r1, double* __restrict i1, double* __restrict r2, double* __restrict i2,
    double* __restrict r3, double* __restrict i3)
{
    for (std::size_t j = 0; j < count; ++j) {
        const double p0r = r0[j];
        const double p0i = i0[j];
        const double p1r = r1[j];
        const double p1i = i1[j];
        const double p2r = r2[j];
        const double p2i = i2[j];
        const double p3r = r3[j];
        const double p3i = i3[j];
        const double uc = TURNED ? 0.0 - ui[j] : ur[j];
        const double us = TURNED ? ur[j] : ui[j];
        const double vc = vr[j];
        const double vs = vi[j];
        const double tc = 0.0 - vs;  // w_{4h}^(j + h), turned
        const double ts = vc;
        // Level h: (p0, p1) and (p2, p3) by w_{2h}^j.
        const double t1r = p1r * uc - p1i * us;
        const double t1i = p1r * us + p1i * uc;
        const double q1r = p0r - t1r;
        const double q1i = p0i - t1i;
        const double q0r = p0r + t1r;
        const double q0i = p0i + t1i;
        const double t3r = p3r * uc - p3i * us;
        const double t3i = p3r * us + p3i * uc;
        const double q3r = p2r - t3r;
        const double q3i = p2i - t3i;
        const double q2r = p2r + t3r;
        const double q2i = p2i + t3i;
        // Level 2h: (q0, q2) by w_{4h}^j, (q1, q3) by w_{4h}^(j + h).
        const double t2r = q2r * vc - q2i * vs;
        const double t2i = q2r * vs + q2i * vc;
        r2[j] = q0r - t2r;
        i2[j] = q0i - t2i;
        r0[j] = q0r + t2r;
        i0[j] = q0i + t2i;
        const double u3r = q3r * tc - q3i * ts;
        const double u3i = q3r * ts + q3i * tc;
        r3[j] = q1r - u3r;
        i3[j] = q1i - u3i;
        r1[j] = q1r + u3r;
        i1[j] = q1i + u3i;
    }
}

DFTMUL_WIDE_KERNEL
void inverse_two_levels_block(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t count, double* __restrict r0, double* __restrict i0,
                              double* __restrict r1, double* __restrict i1, double* __restrict r2,
                              double* __restrict i2, double* __restrict r3, double* __restrict i3)
{
    inverse_two_levels_body<false>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
}

DFTMUL_WIDE_KERNEL
void inverse_two_levels_block_turned(const double* __restrict ur, const double* __restrict ui,
                                     const double* __restrict vr, const double* __restrict vi,
                                     std::size_t count, double* __restrict r0,
                                     double* __restrict i0, double* __restrict r1,
                                     double* __restrict i1, double* __restrict r2,
                                     double* __restrict i2, double* __restrict r3,
                                     double* __restrict i3)
{
    inverse_two_levels_body<true>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
}

// inverse_two_levels on many short blocks (h at most SHORT_QUARTER), as
// forward_two_levels_short.
template <std::size_t H>
DFTMUL_ALWAYS_INLINE void inverse_short_blocks(const double* __restrict ur,
                                               const double* __restrict ui,
                                               const double* __restrict vr,
                                               const double* __restrict vi, std::size_t blocks,
                                               double* __restrict re, double* __restrict im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 4 * H * b;
        double* const i = im + 4 * H * b;
        inverse_two_levels_body<false>(ur, ui, vr, vi, H, r, i, r + H, i + H, r + 2 * H, i + 2 * H,
                                       r + 3 * H, i + 3 * H);
    }
}

DFTMUL_WIDE_KERNEL
void inverse_two_levels_short(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t h, std::size_t blocks, double* __restrict re,
                              double* __restrict im)
{
    switch (h) {
    case 1:
        inverse_short_blocks<1>(ur, ui, vr, vi, blocks, re, im);
        break;
    case 2:
        inverse_short_blocks<2>(ur, ui, vr, vi, blocks, re, im);
        break;
    case 4:
        inverse_short_blocks<4>(ur, ui, vr, vi, blocks, re, im);
        break;
    default:
        inverse_short_blocks<SHORT_QUARTER>(ur, ui, vr, vi, blocks, re, im);
        break;
    }
}

// Two levels of decimation in time at once, h and 2h, on `blocks` blocks of
// 4h points: the same butterflies as a level h followed by a level 2h, each
// rounded as there. For j < h the points j, j + h, j + 2h, j + 3h: level h
// pairs the first with the second and the third with the fourth, level 2h
// the first with the third and the second with the fourth.
void inverse_two_levels(const double* root_re, const double* root_im, std::size_t h,
                        std::size_t blocks, double* re, double* im)
{
    // w_{2h}^j stored below `split`; w_{4h}^j, j < h, all stored.
    const double* const ur = level_of(root_re, h);
    const double* const ui = level_of(root_im, h);
    const double* const vr = level_of(root_re, 2 * h);
    const double* const vi = level_of(root_im, 2 * h);
    if (h <= SHORT_QUARTER) {
        inverse_two_levels_short(ur, ui, vr, vi, h, blocks, re, im);
        return;
    }
    const std::size_t split = long_fft_kept_roots(h);
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 4 * h * b;
        double* const i = im + 4 * h * b;
        inverse_two_levels_block(ur, ui, vr, vi, split, r, i, r + h, i + h, r + 2 * h, i + 2 * h,
                                 r + 3 * h, i + 3 * h);
        const std::size_t s = split;
        inverse_two_levels_block_turned(ur, ui, vr + s, vi + s, h - s, r + s, i + s, r + h + s,
                                        i + h + s, r + 2 * h + s, i + 2 * h + s, r + 3 * h + s,
                                        i + 3 * h + s);
    }
}

// Depth first: the top two levels over the whole range, then each quarter
// to the end, so that a quarter that fits the cache is finished there;
// below CACHED_LENGTH two levels at a time over all blocks.
void forward_range(const double* root_re, const double* root_im, std::size_t length, double* re,
                   double* im)
{
    if (length <= CACHED_LENGTH) {
        std::size_t h = length / 2;
        for (; h >= 2; h /= 4) {
            forward_two_levels(root_re, root_im, h, length / (2 * h), re, im);
        }
        if (h == 1) {
            forward_level_one(root_re, root_im, length / 2, re, im);
        }
        return;
    }
    const std::size_t h = length / 2;
    forward_two_levels(root_re, root_im, h, 1, re, im);
    const std::size_t quarter = length / 4;
    for (std::size_t k = 0; k < 4; ++k) {
        forward_range(root_re, root_im, quarter, re + k * quarter, im + k * quarter);
    }
}

void inverse_range(const double* root_re, const double* root_im, std::size_t length, double* re,
                   double* im)
{
    if (length <= CACHED_LENGTH) {
        std::size_t h = 1;
        for (; 2 * h < length; h *= 4) {
            inverse_two_levels(root_re, root_im, h, length / (4 * h), re, im);
        }
        if (h < length) {
            inverse_level(root_re, root_im, h, length / (2 * h), re, im);
        }
        return;
    }
    const std::size_t quarter = length / 4;
    for (std::size_t k = 0; k < 4; ++k) {
        inverse_range(root_re, root_im, quarter, re + k * quarter, im + k * quarter);
    }
    inverse_two_levels(root_re, root_im, quarter, 1, re, im);
}

}  // namespace

void make_long_fft_tables(int log2_length, double* root_re, double* root_im, double* weight_re,
                          double* weight_im)
{
    make_long_fft_weights_start(log2_length, weight_re, weight_im);
    make_long_fft_weights_part(log2_length, 0, 1, weight_re, weight_im);
    make_long_fft_roots_part(log2_length, weight_re, weight_im, 0, 1, root_re, root_im);
}

void make_long_fft_weights_start(int log2_length, double* weight_re, double* weight_im)
{
    // The first octant of the circle of 4N points: j <= N/2.
    first_octant_steps(std::size_t{4} << log2_length, weight_re, weight_im);
}

void make_long_fft_weights_part(int log2_length, std::size_t part, std::size_t parts,
                                double* weight_re, double* weight_im)
{
    first_octant_part(std::size_t{4} << log2_length, part, parts, weight_re, weight_im);
}

void make_long_fft_roots_part(int log2_length, const double* weight_re, const double* weight_im,
                              std::size_t part, std::size_t parts, double* root_re, double* root_im)
{
    const std::size_t n = std::size_t{1} << log2_length;
    const std::size_t top = n / 2;
    const std::size_t top_roots = long_fft_kept_roots(top);
    // The part's share of the top level (w_N^j = w_{4N}^(4j)) starts and
    // ends on a multiple of top_roots / ROOTS_FROM_ABOVE, so that its share
    // of every level down to ROOTS_FROM_ABOVE entries is exactly every
    // second root of its share of the level above, which it has made itself.
    const std::size_t grain = top_roots > ROOTS_FROM_ABOVE ? top_roots / ROOTS_FROM_ABOVE : 1;
    const std::size_t first = share(top_roots / grain, part, parts) * grain;
    const std::size_t last = share(top_roots / grain, part + 1, parts) * grain;
    roots_from_weights(weight_re, weight_im, n, 4, first, last, root_re + long_fft_level_start(top),
                       root_im + long_fft_level_start(top));
    std::size_t h = top / 2;
    for (; long_fft_kept_roots(h) >= ROOTS_FROM_ABOVE; h /= 2) {
        // w_{2h}^j = w_{4h}^(2j), both levels halved.
        const std::size_t shrink = top / h;
        every_second(level_of(root_re, 2 * h), level_of(root_im, 2 * h), first / shrink,
                     last / shrink, root_re + long_fft_level_start(h),
                     root_im + long_fft_level_start(h));
    }
    if (part == 0) {
        // The short levels, all of them: w_{2h}^j = w_{4N}^(j 2N/h).
        for (; h >= 1; h /= 2) {
            roots_from_weights(weight_re, weight_im, n, 2 * n / h, 0, long_fft_kept_roots(h),
                               root_re + long_fft_level_start(h),
                               root_im + long_fft_level_start(h));
        }
        root_re[0] = 1.0;
        root_im[0] = 0.0;
    }
}

void long_fft_forward(const double* root_re, const double* root_im, int log2_length, double* re,
                      double* im)
{
    forward_range(root_re, root_im, std::size_t{1} << log2_length, re, im);
}

void long_fft_inverse(const double* root_re, const double* root_im, int log2_length, double* re,
                      double* im)
{
    inverse_range(root_re, root_im, std::size_t{1} << log2_length, re, im);
}

void long_fft_inverse_top(const double* root_re, const double* root_im, int log2_length,
                          std::size_t first, std::size_t last, double* re, double* im)
{
    inverse_pairs_of_level(root_re, root_im, std::size_t{1} << (log2_length - 1), first, last, re,
                           im);
}

namespace {

// (a + i b)(c + i s) = (a c - b s) + i (a s + b c), or with the conjugate
// weight for the inverse, for first <= j < last: the weight of j <= N/2 is
// entry j, that of j > N/2 (sin, cos) of entry N - j (REFLECTED).
template <bool INVERSE, bool REFLECTED>
void apply_weights(const double* __restrict weight_re, const double* __restrict weight_im,
                   std::size_t length, std::size_t first, std::size_t last, double* __restrict re,
                   double* __restrict im)
{
    for (std::size_t j = first; j < last; ++j) {
        const double a = re[j];
        const double b = im[j];
        const double wc = REFLECTED ? weight_im[length - j] : weight_re[j];
        const double ws = REFLECTED ? weight_re[length - j] : weight_im[j];
        if (INVERSE) {
            // (a + i b)(c - i s) = (a c + b s) + i (b c - a s)
            re[j] = a * wc + b * ws;
            im[j] = b * wc - a * ws;
        } else {
            re[j] = a * wc - b * ws;
            im[j] = a * ws + b * wc;
        }
    }
}

template <bool INVERSE>
void weigh(const double* weight_re, const double* weight_im, std::size_t length, std::size_t first,
           std::size_t last, double* re, double* im)
{
    const std::size_t octant_end = length / 2 + 1;
    const std::size_t split = last < octant_end ? last : octant_end;
    if (first < split) {
        apply_weights<INVERSE, false>(weight_re, weight_im, length, first, split, re, im);
    }
    const std::size_t from = first > octant_end ? first : octant_end;
    if (from < last) {
        apply_weights<INVERSE, true>(weight_re, weight_im, length, from, last, re, im);
    }
}

}  // namespace

void long_fft_weight(const double* weight_re, const double* weight_im, std::size_t length,
                     std::size_t first, std::size_t last, double* re, double* im)
{
    weigh<false>(weight_re, weight_im, length, first, last, re, im);
}

void long_fft_unweight(const double* weight_re, const double* weight_im, std::size_t length,
                       std::size_t first, std::size_t last, double* re, double* im)
{
    weigh<true>(weight_re, weight_im, length, first, last, re, im);
}
