#include "transform/exact_arithmetic.h"
// (first: the floating-point rules cover this whole file)

#include "bignum/long_fft.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bignum/parts.h"
#include "transform/error_free.h"
#include "transform/unit_root.h"

// On x86-64 Linux the kernels that do most of the work (the rotation of the
// roots, the last level's blocks of two, the four two-level kernels and the
// two of short blocks) are built twice, for the baseline and for AVX2 (four
// doubles a register instead of two), and the loader picks the one the
// processor can run. Every lane does the operations of the scalar code,
// each rounded once (no contraction into fused multiply-adds, which AVX2
// alone does not have), so both give the same bytes and the error bound
// holds for both. Only plain functions are cloned: Clang takes no
// templates there, so each instance of a template kernel that is cloned is
// a thin non-template wrapper of its own.
// Not under ThreadSanitizer: it instruments the resolver that picks a body,
// which the loader runs before the sanitizer's runtime is up (the program
// crashed before main), so that build has the baseline body alone.
#if defined(__SANITIZE_THREAD__)
#define DFTMUL_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DFTMUL_THREAD_SANITIZER
#endif
#endif
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && \
    !defined(DFTMUL_THREAD_SANITIZER)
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

// x y - z w rounded to nearest within u |x y - z w| + 2^-100 (|x|, |y|, |z|,
// |w| <= 1): both products exact, their difference exact as s + r, the
// small parts (each below 2^-53) added with a relative error of 2u.
double difference_of_products(double x, double y, double z, double w)
{
    const DoubleDouble p1 = two_product(x, y);
    const DoubleDouble p2 = two_product(z, w);
    const DoubleDouble difference = two_sum(p1.hi, -p2.hi);
    return difference.hi + (difference.lo + (p1.lo - p2.lo));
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
    const PartRange range = part_range(multiples, part, parts);
    for (std::size_t i = range.first; i < range.last; ++i) {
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

// The table entry that root j of level h is read from (the rule and its
// picture in long_fft.h), from the level's first entry (level_roots): entry
// j for a kept root (j < kept), entry j - kept, to be turned, for the
// others. Every kernel reads root
// entry j for its point j, so the callers place the roots' pointers by
// these two functions and no kernel knows the rule: a turned kernel starts
// at its first turned root, kept entry 0. (Two functions, not one with a
// test of j: the caller knows which, and the test cost instructions in
// every call on a short block.)
const double* level_roots(const double* root, std::size_t h)
{
    return root + long_fft_level_start(h);
}

const double* kept_root(const double* level, std::size_t j)
{
    return level + j;
}

const double* turned_root(const double* level, std::size_t h, std::size_t j)
{
    return level + (j - long_fft_kept_roots(h));
}

// (a, b) -> (a + b w, a - b w) for j < count, a at (ar, ai), b h points
// later, the root w of j at entry j of (wr, wi), turned if TURNED.
template <bool TURNED>
void inverse_pairs(const double* __restrict wr, const double* __restrict wi, std::size_t h,
                   std::size_t count, double* __restrict ar, double* __restrict ai)
{
    double* const br = ar + h;
    double* const bi = ai + h;
    for (std::size_t j = 0; j < count; ++j) {
        const double c = TURNED ? 0.0 - wi[j] : wr[j];
        const double s = TURNED ? wr[j] : wi[j];
        // (br + i bi)(c + i s) = (br c - bi s) + i (br s + bi c)
        const double tr = br[j] * c - bi[j] * s;
        const double ti = br[j] * s + bi[j] * c;
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] = ar[j] + tr;
        ai[j] = ai[j] + ti;
    }
}

// inverse_pairs for first <= j < last of level h, the kept roots and the
// turned ones.
void inverse_pairs_of_level(const double* root_re, const double* root_im, std::size_t h,
                            std::size_t first, std::size_t last, double* re, double* im)
{
    const std::size_t kept = long_fft_kept_roots(h);
    const std::size_t kept_end = last < kept ? last : kept;
    if (first < kept_end) {
        inverse_pairs<false>(kept_root(level_roots(root_re, h), first),
                             kept_root(level_roots(root_im, h), first), h, kept_end - first,
                             re + first, im + first);
    }
    const std::size_t turned_start = first > kept ? first : kept;
    if (turned_start < last) {
        inverse_pairs<true>(turned_root(level_roots(root_re, h), h, turned_start),
                            turned_root(level_roots(root_im, h), h, turned_start), h,
                            last - turned_start, re + turned_start, im + turned_start);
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

// The butterflies of two levels of decimation in frequency on the points
// p0 to p3, in place: level h pairs (p0, p2) by the root (uc, us) and (p1,
// p3) by it turned, level h/2 (p0, p1) and (p2, p3) by (vc, vs); every
// product and sum rounded once. On doubles, or lane by lane on vectors of
// them (T: double or Lanes, below), with the same operations.
template <typename T>
DFTMUL_ALWAYS_INLINE void forward_four(T& p0r, T& p0i, T& p1r, T& p1i, T& p2r, T& p2i, T& p3r,
                                       T& p3i, const T& uc, const T& us, const T& vc, const T& vs)
{
    // w_{2h}^(j + h/2), turned.
    const T tc = 0.0 - us;
    const T ts = uc;
    // Level h: (p0, p2) by w_{2h}^j, (p1, p3) by w_{2h}^(j + h/2).
    const T d0r = p0r - p2r;
    const T d0i = p0i - p2i;
    const T q0r = p0r + p2r;
    const T q0i = p0i + p2i;
    const T q2r = d0r * uc + d0i * us;
    const T q2i = d0i * uc - d0r * us;
    const T d1r = p1r - p3r;
    const T d1i = p1i - p3i;
    const T q1r = p1r + p3r;
    const T q1i = p1i + p3i;
    const T q3r = d1r * tc + d1i * ts;
    const T q3i = d1i * tc - d1r * ts;
    // Level h/2: (q0, q1) and (q2, q3) by w_h^j.
    const T e0r = q0r - q1r;
    const T e0i = q0i - q1i;
    p0r = q0r + q1r;
    p0i = q0i + q1i;
    p1r = e0r * vc + e0i * vs;
    p1i = e0i * vc - e0r * vs;
    const T e1r = q2r - q3r;
    const T e1i = q2i - q3i;
    p2r = q2r + q3r;
    p2i = q2i + q3i;
    p3r = e1r * vc + e1i * vs;
    p3i = e1i * vc - e1r * vs;
}

#if defined(__GNUC__)
// Four doubles, in GCC's and Clang's vector extension: the compiler maps
// them to a SIMD register where the target has one that wide, and to
// narrower ones or single doubles elsewhere. Each lane is one double
// operation rounded once, as in the scalar code.
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));

// The 4 by 4 transposition of the lanes of a0 to a3: afterwards lane b of
// a_k holds what lane k of a_b held.
DFTMUL_ALWAYS_INLINE void transpose_lanes(Lanes& a0, Lanes& a1, Lanes& a2, Lanes& a3)
{
    const Lanes t0 = __builtin_shufflevector(a0, a1, 0, 4, 2, 6);
    const Lanes t1 = __builtin_shufflevector(a0, a1, 1, 5, 3, 7);
    const Lanes t2 = __builtin_shufflevector(a2, a3, 0, 4, 2, 6);
    const Lanes t3 = __builtin_shufflevector(a2, a3, 1, 5, 3, 7);
    a0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    a1 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    a2 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    a3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Four blocks of four points at p: a_k gets point k of each block.
DFTMUL_ALWAYS_INLINE void load_blocks_of_four(const double* p, Lanes& a0, Lanes& a1, Lanes& a2,
                                              Lanes& a3)
{
    std::memcpy(&a0, p, sizeof a0);
    std::memcpy(&a1, p + 4, sizeof a1);
    std::memcpy(&a2, p + 8, sizeof a2);
    std::memcpy(&a3, p + 12, sizeof a3);
    transpose_lanes(a0, a1, a2, a3);
}

DFTMUL_ALWAYS_INLINE void store_blocks_of_four(Lanes& a0, Lanes& a1, Lanes& a2, Lanes& a3,
                                               double* p)
{
    transpose_lanes(a0, a1, a2, a3);
    std::memcpy(p, &a0, sizeof a0);
    std::memcpy(p + 4, &a1, sizeof a1);
    std::memcpy(p + 8, &a2, sizeof a2);
    std::memcpy(p + 12, &a3, sizeof a3);
}
#endif

// The butterfly of one level of decimation in frequency on the points a
// and c, in place: (a, c) -> (a + c, (a - c) conj(wc + i ws)), on doubles or
// lane by lane (as forward_four).
template <typename T>
DFTMUL_ALWAYS_INLINE void forward_two(T& ar, T& ai, T& cr, T& ci, const T& wc, const T& ws)
{
    const T dr = ar - cr;
    const T di = ai - ci;
    ar = ar + cr;
    ai = ai + ci;
    // (dr + i di)(c - i s) = (dr c + di s) + i (di c - dr s)
    cr = dr * wc + di * ws;
    ci = di * wc - dr * ws;
}

#if defined(__GNUC__)
// Four blocks of two points at p: even gets the first point of each, odd
// the second; and back.
DFTMUL_ALWAYS_INLINE void load_blocks_of_two(const double* p, Lanes& even, Lanes& odd)
{
    Lanes a0;
    Lanes a1;
    std::memcpy(&a0, p, sizeof a0);
    std::memcpy(&a1, p + 4, sizeof a1);
    even = __builtin_shufflevector(a0, a1, 0, 2, 4, 6);
    odd = __builtin_shufflevector(a0, a1, 1, 3, 5, 7);
}

DFTMUL_ALWAYS_INLINE void store_blocks_of_two(const Lanes& even, const Lanes& odd, double* p)
{
    const Lanes a0 = __builtin_shufflevector(even, odd, 0, 4, 1, 5);
    const Lanes a1 = __builtin_shufflevector(even, odd, 2, 6, 3, 7);
    std::memcpy(p, &a0, sizeof a0);
    std::memcpy(p + 4, &a1, sizeof a1);
}
#endif

// The last level of decimation in frequency, h = 1, on `blocks` blocks of
// two points, by the level's one root as the table keeps it (w_2^0 = 1);
// four blocks at a time where there are four, as blocks_of_four.
DFTMUL_WIDE_KERNEL
void forward_level_one(const double* __restrict root_re, const double* __restrict root_im,
                       std::size_t blocks, double* __restrict re, double* __restrict im)
{
    const double wc = *level_roots(root_re, 1);
    const double ws = *level_roots(root_im, 1);
    std::size_t b = 0;
#if defined(__GNUC__)
    const Lanes lc = {wc, wc, wc, wc};
    const Lanes ls = {ws, ws, ws, ws};
    for (; b + 4 <= blocks; b += 4) {
        Lanes ar, cr, ai, ci;
        load_blocks_of_two(re + 2 * b, ar, cr);
        load_blocks_of_two(im + 2 * b, ai, ci);
        forward_two(ar, ai, cr, ci, lc, ls);
        store_blocks_of_two(ar, cr, re + 2 * b);
        store_blocks_of_two(ai, ci, im + 2 * b);
    }
#endif
    for (; b < blocks; ++b) {
        forward_two(re[2 * b], im[2 * b], re[2 * b + 1], im[2 * b + 1], wc, ws);
    }
}

// The butterflies of two levels of decimation in time on the points p0 to
// p3, in place: level h pairs (p0, p1) and (p2, p3) by the root (uc, us),
// level 2h (p0, p2) by (vc, vs) and (p1, p3) by it turned; every product and
// sum rounded once, on doubles or lane by lane on vectors (as
// forward_four).
template <typename T>
DFTMUL_ALWAYS_INLINE void inverse_four(T& p0r, T& p0i, T& p1r, T& p1i, T& p2r, T& p2i, T& p3r,
                                       T& p3i, const T& uc, const T& us, const T& vc, const T& vs)
{
    // w_{4h}^(j + h), turned.
    const T tc = 0.0 - vs;
    const T ts = vc;
    // Level h: (p0, p1) and (p2, p3) by w_{2h}^j.
    const T t1r = p1r * uc - p1i * us;
    const T t1i = p1r * us + p1i * uc;
    const T q1r = p0r - t1r;
    const T q1i = p0i - t1i;
    const T q0r = p0r + t1r;
    const T q0i = p0i + t1i;
    const T t3r = p3r * uc - p3i * us;
    const T t3i = p3r * us + p3i * uc;
    const T q3r = p2r - t3r;
    const T q3i = p2i - t3i;
    const T q2r = p2r + t3r;
    const T q2i = p2i + t3i;
    // Level 2h: (q0, q2) by w_{4h}^j, (q1, q3) by w_{4h}^(j + h).
    const T t2r = q2r * vc - q2i * vs;
    const T t2i = q2r * vs + q2i * vc;
    p2r = q0r - t2r;
    p2i = q0i - t2i;
    p0r = q0r + t2r;
    p0i = q0i + t2i;
    const T u3r = q3r * tc - q3i * ts;
    const T u3i = q3r * ts + q3i * tc;
    p3r = q1r - u3r;
    p3i = q1i - u3i;
    p1r = q1r + u3r;
    p1i = q1i + u3i;
}

// Two levels on many short blocks (a quarter of at most SHORT_QUARTER
// points, whose roots are all kept), forward or inverse: the loop over the
// blocks inside one kernel, and the quarter's length a constant that the
// compiler unrolls. With a call per block, the last four levels of a
// transform took two thirds of the time of all twelve that run in the
// cache.
constexpr std::size_t SHORT_QUARTER = 8;

// The two directions' butterflies, for the templates below; the table
// halves the roots of level h/2 (forward) or of level h (inverse), which
// are the second or the first that `four` takes.
struct Forward {
    static constexpr bool TURNS_FIRST = false;
    template <typename T>
    static DFTMUL_ALWAYS_INLINE void four(T& p0r, T& p0i, T& p1r, T& p1i, T& p2r, T& p2i, T& p3r,
                                          T& p3i, const T& uc, const T& us, const T& vc,
                                          const T& vs)
    {
        forward_four(p0r, p0i, p1r, p1i, p2r, p2i, p3r, p3i, uc, us, vc, vs);
    }
};

struct Inverse {
    static constexpr bool TURNS_FIRST = true;
    template <typename T>
    static DFTMUL_ALWAYS_INLINE void four(T& p0r, T& p0i, T& p1r, T& p1i, T& p2r, T& p2i, T& p3r,
                                          T& p3i, const T& uc, const T& us, const T& vc,
                                          const T& vs)
    {
        inverse_four(p0r, p0i, p1r, p1i, p2r, p2i, p3r, p3i, uc, us, vc, vs);
    }
};

// The butterflies of two levels for j < count in one block of four
// quarters, which start at (r0, i0) to (r3, i3): the quarters as separate
// pointers, so that the compiler may run several j at once in SIMD lanes
// (the roundings of every lane are those of the scalar code). The roots of
// the two levels at (ur, ui) and (vr, vi), as Direction::four takes them;
// the halved one turned if TURNED.
template <typename Direction, bool TURNED>
DFTMUL_ALWAYS_INLINE void two_levels_body(const double* __restrict ur, const double* __restrict ui,
                                          const double* __restrict vr, const double* __restrict vi,
                                          std::size_t count, double* __restrict r0,
                                          double* __restrict i0, double* __restrict r1,
                                          double* __restrict i1, double* __restrict r2,
                                          double* __restrict i2, double* __restrict r3,
                                          double* __restrict i3)
{
    // Which of the two levels' roots are turned: that of the level the table
    // halves, the lower one (h/2 forward, h inverse).
    constexpr bool TURN_U = TURNED && Direction::TURNS_FIRST;
    constexpr bool TURN_V = TURNED && !Direction::TURNS_FIRST;
    for (std::size_t j = 0; j < count; ++j) {
        double p0r = r0[j];
        double p0i = i0[j];
        double p1r = r1[j];
        double p1i = i1[j];
        double p2r = r2[j];
        double p2i = i2[j];
        double p3r = r3[j];
        double p3i = i3[j];
        const double uc = TURN_U ? 0.0 - ui[j] : ur[j];
        const double us = TURN_U ? ur[j] : ui[j];
        const double vc = TURN_V ? 0.0 - vi[j] : vr[j];
        const double vs = TURN_V ? vr[j] : vi[j];
        Direction::four(p0r, p0i, p1r, p1i, p2r, p2i, p3r, p3i, uc, us, vc, vs);
        r0[j] = p0r;
        i0[j] = p0i;
        r1[j] = p1r;
        i1[j] = p1i;
        r2[j] = p2r;
        i2[j] = p2i;
        r3[j] = p3r;
        i3[j] = p3i;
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
    two_levels_body<Forward, false>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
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
    two_levels_body<Forward, true>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
}

DFTMUL_WIDE_KERNEL
void inverse_two_levels_block(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t count, double* __restrict r0, double* __restrict i0,
                              double* __restrict r1, double* __restrict i1, double* __restrict r2,
                              double* __restrict i2, double* __restrict r3, double* __restrict i3)
{
    two_levels_body<Inverse, false>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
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
    two_levels_body<Inverse, true>(ur, ui, vr, vi, count, r0, i0, r1, i1, r2, i2, r3, i3);
}

template <typename Direction, std::size_t Q>
DFTMUL_ALWAYS_INLINE void short_blocks(const double* __restrict ur, const double* __restrict ui,
                                       const double* __restrict vr, const double* __restrict vi,
                                       std::size_t blocks, double* __restrict re,
                                       double* __restrict im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 4 * Q * b;
        double* const i = im + 4 * Q * b;
        two_levels_body<Direction, false>(ur, ui, vr, vi, Q, r, i, r + Q, i + Q, r + 2 * Q,
                                          i + 2 * Q, r + 3 * Q, i + 3 * Q);
    }
}

// short_blocks<Direction, 1>: blocks of four points, four blocks at a time
// where there are four, each point in the lanes of a vector (a
// transposition on the way in and out). Within one block the levels pair
// neighbouring points, which no SIMD lane can, and the scalar code took
// three times as long per butterfly as longer quarters.
template <typename Direction>
DFTMUL_ALWAYS_INLINE void blocks_of_four(const double* __restrict ur, const double* __restrict ui,
                                         const double* __restrict vr, const double* __restrict vi,
                                         std::size_t blocks, double* __restrict re,
                                         double* __restrict im)
{
    std::size_t b = 0;
#if defined(__GNUC__)
    const Lanes uc = {ur[0], ur[0], ur[0], ur[0]};
    const Lanes us = {ui[0], ui[0], ui[0], ui[0]};
    const Lanes vc = {vr[0], vr[0], vr[0], vr[0]};
    const Lanes vs = {vi[0], vi[0], vi[0], vi[0]};
    for (; b + 4 <= blocks; b += 4) {
        Lanes p0r, p1r, p2r, p3r, p0i, p1i, p2i, p3i;
        load_blocks_of_four(re + 4 * b, p0r, p1r, p2r, p3r);
        load_blocks_of_four(im + 4 * b, p0i, p1i, p2i, p3i);
        Direction::four(p0r, p0i, p1r, p1i, p2r, p2i, p3r, p3i, uc, us, vc, vs);
        store_blocks_of_four(p0r, p1r, p2r, p3r, re + 4 * b);
        store_blocks_of_four(p0i, p1i, p2i, p3i, im + 4 * b);
    }
#endif
    short_blocks<Direction, 1>(ur, ui, vr, vi, blocks - b, re + 4 * b, im + 4 * b);
}

// quarter: q of forward_two_levels, h of inverse_two_levels.
template <typename Direction>
DFTMUL_ALWAYS_INLINE void two_levels_short(const double* __restrict ur, const double* __restrict ui,
                                           const double* __restrict vr, const double* __restrict vi,
                                           std::size_t quarter, std::size_t blocks,
                                           double* __restrict re, double* __restrict im)
{
    switch (quarter) {
    case 1:
        blocks_of_four<Direction>(ur, ui, vr, vi, blocks, re, im);
        break;
    case 2:
        short_blocks<Direction, 2>(ur, ui, vr, vi, blocks, re, im);
        break;
    case 4:
        short_blocks<Direction, 4>(ur, ui, vr, vi, blocks, re, im);
        break;
    default:
        short_blocks<Direction, SHORT_QUARTER>(ur, ui, vr, vi, blocks, re, im);
        break;
    }
}

// The two instances, each built for the baseline and for AVX2.
DFTMUL_WIDE_KERNEL
void forward_two_levels_short(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t q, std::size_t blocks, double* __restrict re,
                              double* __restrict im)
{
    two_levels_short<Forward>(ur, ui, vr, vi, q, blocks, re, im);
}

DFTMUL_WIDE_KERNEL
void inverse_two_levels_short(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t h, std::size_t blocks, double* __restrict re,
                              double* __restrict im)
{
    two_levels_short<Inverse>(ur, ui, vr, vi, h, blocks, re, im);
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
    // w_{2h}^j, j < q, all kept; w_h^j kept below `s`, turned from there.
    const double* const ur = level_roots(root_re, h);
    const double* const ui = level_roots(root_im, h);
    const double* const vr = level_roots(root_re, q);
    const double* const vi = level_roots(root_im, q);
    if (q <= SHORT_QUARTER) {
        forward_two_levels_short(ur, ui, vr, vi, q, blocks, re, im);
        return;
    }
    const std::size_t s = long_fft_kept_roots(q);
    const double* const turned_ur = kept_root(ur, s);
    const double* const turned_ui = kept_root(ui, s);
    const double* const turned_vr = turned_root(vr, q, s);
    const double* const turned_vi = turned_root(vi, q, s);
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 2 * h * b;
        double* const i = im + 2 * h * b;
        forward_two_levels_block(ur, ui, vr, vi, s, r, i, r + q, i + q, r + h, i + h, r + h + q,
                                 i + h + q);
        forward_two_levels_block_turned(turned_ur, turned_ui, turned_vr, turned_vi, q - s, r + s,
                                        i + s, r + q + s, i + q + s, r + h + s, i + h + s,
                                        r + h + q + s, i + h + q + s);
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
    // w_{2h}^j kept below `s`, turned from there; w_{4h}^j, j < h, all kept.
    const double* const ur = level_roots(root_re, h);
    const double* const ui = level_roots(root_im, h);
    const double* const vr = level_roots(root_re, 2 * h);
    const double* const vi = level_roots(root_im, 2 * h);
    if (h <= SHORT_QUARTER) {
        inverse_two_levels_short(ur, ui, vr, vi, h, blocks, re, im);
        return;
    }
    const std::size_t s = long_fft_kept_roots(h);
    const double* const turned_ur = turned_root(ur, h, s);
    const double* const turned_ui = turned_root(ui, h, s);
    const double* const turned_vr = kept_root(vr, s);
    const double* const turned_vi = kept_root(vi, s);
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 4 * h * b;
        double* const i = im + 4 * h * b;
        inverse_two_levels_block(ur, ui, vr, vi, s, r, i, r + h, i + h, r + 2 * h, i + 2 * h,
                                 r + 3 * h, i + 3 * h);
        inverse_two_levels_block_turned(turned_ur, turned_ui, turned_vr, turned_vi, h - s, r + s,
                                        i + s, r + h + s, i + h + s, r + 2 * h + s, i + 2 * h + s,
                                        r + 3 * h + s, i + 3 * h + s);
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

LongFft long_fft_in(int log2_length, double* memory)
{
    LongFft fft;
    fft.log2_length = log2_length;
    fft.root_re = memory;
    fft.root_im = fft.root_re + long_fft_root_count(log2_length);
    fft.weight_re = fft.root_im + long_fft_root_count(log2_length);
    fft.weight_im = fft.weight_re + long_fft_weight_count(log2_length);
    return fft;
}

void make_long_fft_tables(const LongFft& fft)
{
    make_long_fft_weights_start(fft);
    make_long_fft_weights_part(fft, 0, 1);
    make_long_fft_roots_part(fft, 0, 1);
}

void make_long_fft_weights_start(const LongFft& fft)
{
    // The first octant of the circle of 4N points: j <= N/2.
    first_octant_steps(std::size_t{4} << fft.log2_length, fft.weight_re, fft.weight_im);
}

void make_long_fft_weights_part(const LongFft& fft, std::size_t part, std::size_t parts)
{
    first_octant_part(std::size_t{4} << fft.log2_length, part, parts, fft.weight_re, fft.weight_im);
}

void make_long_fft_roots_part(const LongFft& fft, std::size_t part, std::size_t parts)
{
    const double* const weight_re = fft.weight_re;
    const double* const weight_im = fft.weight_im;
    double* const root_re = fft.root_re;
    double* const root_im = fft.root_im;
    const std::size_t n = std::size_t{1} << fft.log2_length;
    const std::size_t top = n / 2;
    const std::size_t top_roots = long_fft_kept_roots(top);
    // The part's share of the top level (w_N^j = w_{4N}^(4j)) starts and
    // ends on a multiple of top_roots / ROOTS_FROM_ABOVE, so that its share
    // of every level down to ROOTS_FROM_ABOVE entries is exactly every
    // second root of its share of the level above, which it has made itself.
    const std::size_t grain = top_roots > ROOTS_FROM_ABOVE ? top_roots / ROOTS_FROM_ABOVE : 1;
    const PartRange range = part_range(top_roots / grain, part, parts);
    const std::size_t first = range.first * grain;
    const std::size_t last = range.last * grain;
    roots_from_weights(weight_re, weight_im, n, 4, first, last, root_re + long_fft_level_start(top),
                       root_im + long_fft_level_start(top));
    std::size_t h = top / 2;
    for (; long_fft_kept_roots(h) >= ROOTS_FROM_ABOVE; h /= 2) {
        // w_{2h}^j = w_{4h}^(2j), both levels halved.
        const std::size_t shrink = top / h;
        every_second(level_roots(root_re, 2 * h), level_roots(root_im, 2 * h), first / shrink,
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

void long_fft_forward(const LongFft& fft, double* re, double* im)
{
    forward_range(fft.root_re, fft.root_im, std::size_t{1} << fft.log2_length, re, im);
}

void long_fft_inverse(const LongFft& fft, double* re, double* im)
{
    inverse_range(fft.root_re, fft.root_im, std::size_t{1} << fft.log2_length, re, im);
}

void long_fft_inverse_half(const LongFft& fft, double* re, double* im)
{
    inverse_range(fft.root_re, fft.root_im, std::size_t{1} << (fft.log2_length - 1), re, im);
}

void long_fft_inverse_top(const LongFft& fft, std::size_t first, std::size_t last, double* re,
                          double* im)
{
    inverse_pairs_of_level(fft.root_re, fft.root_im, std::size_t{1} << (fft.log2_length - 1), first,
                           last, re, im);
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

void long_fft_weight(const LongFft& fft, std::size_t first, std::size_t last, double* re,
                     double* im)
{
    weigh<false>(fft.weight_re, fft.weight_im, std::size_t{1} << fft.log2_length, first, last, re,
                 im);
}

void long_fft_unweight(const LongFft& fft, std::size_t first, std::size_t last, double* re,
                       double* im)
{
    weigh<true>(fft.weight_re, fft.weight_im, std::size_t{1} << fft.log2_length, first, last, re,
                im);
}
