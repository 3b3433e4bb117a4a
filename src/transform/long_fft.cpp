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

// (a, c) -> (a + c, (a - c) * conj(w_{2h}^j)) for first <= j < last in one
// block of 2h points.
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
// block of 2h points.
void inverse_pairs(const double* __restrict wr, const double* __restrict wi, std::size_t h,
                   std::size_t first, std::size_t last, double* __restrict ar,
                   double* __restrict ai)
{
    double* const br = ar + h;
    double* const bi = ai + h;
    for (std::size_t j = first; j < last; ++j) {
        // (br + i bi)(c + i s) = (br c - bi s) + i (br s + bi c)
        const double tr = br[j] * wr[j] - bi[j] * wi[j];
        const double ti = br[j] * wi[j] + bi[j] * wr[j];
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] = ar[j] + tr;
        ai[j] = ai[j] + ti;
    }
}

// One level of decimation in frequency on `blocks` blocks of 2h points:
// (a, c) -> (a + c, (a - c) * conj(w_{2h}^j)).
void forward_level(const double* wr, const double* wi, std::size_t h, std::size_t blocks,
                   double* re, double* im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        forward_pairs(wr, wi, h, 0, h, re + 2 * h * b, im + 2 * h * b);
    }
}

// One level of decimation in time on `blocks` blocks of 2h points:
// (a, b) -> (a + b w_{2h}^j, a - b w_{2h}^j).
void inverse_level(const double* wr, const double* wi, std::size_t h, std::size_t blocks,
                   double* re, double* im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        inverse_pairs(wr, wi, h, 0, h, re + 2 * h * b, im + 2 * h * b);
    }
}

// The butterflies of forward_two_levels on one block of 4 q points, whose
// quarters start at (r0, i0) to (r3, i3): the quarters as separate pointers,
// so that the compiler may run several j at once in SIMD lanes (the
// roundings of every lane are those of the scalar code).
DFTMUL_WIDE_KERNEL
void forward_two_levels_block(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t q, double* __restrict r0, double* __restrict i0,
                              double* __restrict r1, double* __restrict i1, double* __restrict r2,
                              double* __restrict i2, double* __restrict r3, double* __restrict i3)
{
    for (std::size_t j = 0; j < q; ++j) {
        const double p0r = r0[j];
        const double p0i = i0[j];
        const double p1r = r1[j];
        const double p1i = i1[j];
        const double p2r = r2[j];
        const double p2i = i2[j];
        const double p3r = r3[j];
        const double p3i = i3[j];
        // Level h: (p0, p2) by w_{2h}^j, (p1, p3) by w_{2h}^(j + h/2).
        const double d0r = p0r - p2r;
        const double d0i = p0i - p2i;
        const double q0r = p0r + p2r;
        const double q0i = p0i + p2i;
        const double q2r = d0r * ur[j] + d0i * ui[j];
        const double q2i = d0i * ur[j] - d0r * ui[j];
        const double d1r = p1r - p3r;
        const double d1i = p1i - p3i;
        const double q1r = p1r + p3r;
        const double q1i = p1i + p3i;
        const double q3r = d1r * ur[j + q] + d1i * ui[j + q];
        const double q3i = d1i * ur[j + q] - d1r * ui[j + q];
        // Level h/2: (q0, q1) and (q2, q3) by w_h^j.
        const double e0r = q0r - q1r;
        const double e0i = q0i - q1i;
        r0[j] = q0r + q1r;
        i0[j] = q0i + q1i;
        r1[j] = e0r * vr[j] + e0i * vi[j];
        i1[j] = e0i * vr[j] - e0r * vi[j];
        const double e1r = q2r - q3r;
        const double e1i = q2i - q3i;
        r2[j] = q2r + q3r;
        i2[j] = q2i + q3i;
        r3[j] = e1r * vr[j] + e1i * vi[j];
        i3[j] = e1i * vr[j] - e1r * vi[j];
    }
}

// Two levels of decimation in frequency at once, h and h/2, on `blocks`
// blocks of 2h points (h >= 2): the same butterflies as forward_level(h)
// followed by forward_level(h/2), each rounded as there, with one pass over
// the data instead of two. For j < h/2 the points j, j + h/2, j + h,
// j + 3h/2: level h pairs the first with the third and the second with the
// fourth, level h/2 the first with the second and the third with the fourth.
void forward_two_levels(const double* wr, const double* wi, std::size_t h, std::size_t blocks,
                        double* re, double* im)
{
    const std::size_t q = h / 2;
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 2 * h * b;
        double* const i = im + 2 * h * b;
        // w_{2h}^j at wr + h, w_h^j at wr + q.
        forward_two_levels_block(wr + h, wi + h, wr + q, wi + q, q, r, i, r + q, i + q, r + h,
                                 i + h, r + h + q, i + h + q);
    }
}

// The butterflies of inverse_two_levels on one block of 4 h points, whose
// quarters start at (r0, i0) to (r3, i3) (separate pointers, as for
// forward_two_levels_block).
DFTMUL_WIDE_KERNEL
void inverse_two_levels_block(const double* __restrict ur, const double* __restrict ui,
                              const double* __restrict vr, const double* __restrict vi,
                              std::size_t h, double* __restrict r0, double* __restrict i0,
                              double* __restrict r1, double* __restrict i1, double* __restrict r2,
                              double* __restrict i2, double* __restrict r3, double* __restrict i3)
{
    for (std::size_t j = 0; j < h; ++j) {
        const double p0r = r0[j];
        const double p0i = i0[j];
        const double p1r = r1[j];
        const double p1i = i1[j];
        const double p2r = r2[j];
        const double p2i = i2[j];
        const double p3r = r3[j];
        const double p3i = i3[j];
        // Level h: (p0, p1) and (p2, p3) by w_{2h}^j.
        const double t1r = p1r * ur[j] - p1i * ui[j];
        const double t1i = p1r * ui[j] + p1i * ur[j];
        const double q1r = p0r - t1r;
        const double q1i = p0i - t1i;
        const double q0r = p0r + t1r;
        const double q0i = p0i + t1i;
        const double t3r = p3r * ur[j] - p3i * ui[j];
        const double t3i = p3r * ui[j] + p3i * ur[j];
        const double q3r = p2r - t3r;
        const double q3i = p2i - t3i;
        const double q2r = p2r + t3r;
        const double q2i = p2i + t3i;
        // Level 2h: (q0, q2) by w_{4h}^j, (q1, q3) by w_{4h}^(j + h).
        const double t2r = q2r * vr[j] - q2i * vi[j];
        const double t2i = q2r * vi[j] + q2i * vr[j];
        r2[j] = q0r - t2r;
        i2[j] = q0i - t2i;
        r0[j] = q0r + t2r;
        i0[j] = q0i + t2i;
        const double u3r = q3r * vr[j + h] - q3i * vi[j + h];
        const double u3i = q3r * vi[j + h] + q3i * vr[j + h];
        r3[j] = q1r - u3r;
        i3[j] = q1i - u3i;
        r1[j] = q1r + u3r;
        i1[j] = q1i + u3i;
    }
}

// Two levels of decimation in time at once, h and 2h, on `blocks` blocks of
// 4h points: the same butterflies as inverse_level(h) followed by
// inverse_level(2h), each rounded as there. For j < h the points j, j + h,
// j + 2h, j + 3h: level h pairs the first with the second and the third with
// the fourth, level 2h the first with the third and the second with the
// fourth.
void inverse_two_levels(const double* wr, const double* wi, std::size_t h, std::size_t blocks,
                        double* re, double* im)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        double* const r = re + 4 * h * b;
        double* const i = im + 4 * h * b;
        // w_{2h}^j at wr + h, w_{4h}^j at wr + 2h.
        inverse_two_levels_block(wr + h, wi + h, wr + 2 * h, wi + 2 * h, h, r, i, r + h, i + h,
                                 r + 2 * h, i + 2 * h, r + 3 * h, i + 3 * h);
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
            forward_level(root_re + 1, root_im + 1, 1, length / 2, re, im);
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
            inverse_level(root_re + h, root_im + h, h, length / (2 * h), re, im);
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
    // The part's share of the top level (w_N^j = w_{4N}^(4j)) starts and
    // ends on a multiple of top / ROOTS_FROM_ABOVE, so that its share of
    // every level down to ROOTS_FROM_ABOVE entries is exactly every second
    // root of its share of the level above, which it has made itself.
    const std::size_t grain = top > ROOTS_FROM_ABOVE ? top / ROOTS_FROM_ABOVE : 1;
    const std::size_t first = share(top / grain, part, parts) * grain;
    const std::size_t last = share(top / grain, part + 1, parts) * grain;
    roots_from_weights(weight_re, weight_im, n, 4, first, last, root_re + top, root_im + top);
    std::size_t h = top / 2;
    for (; h >= ROOTS_FROM_ABOVE; h /= 2) {
        // w_{2h}^j = w_{4h}^(2j).
        const std::size_t shrink = top / h;
        every_second(root_re + 2 * h, root_im + 2 * h, first / shrink, last / shrink, root_re + h,
                     root_im + h);
    }
    if (part == 0) {
        // The short levels, all of them: w_{2h}^j = w_{4N}^(j 2N/h).
        for (; h >= 1; h /= 2) {
            roots_from_weights(weight_re, weight_im, n, 2 * n / h, 0, h, root_re + h, root_im + h);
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

void long_fft_forward_top(const double* root_re, const double* root_im, int log2_length,
                          std::size_t first, std::size_t last, double* re, double* im)
{
    const std::size_t h = std::size_t{1} << (log2_length - 1);
    forward_pairs(root_re + h, root_im + h, h, first, last, re, im);
}

void long_fft_inverse_top(const double* root_re, const double* root_im, int log2_length,
                          std::size_t first, std::size_t last, double* re, double* im)
{
    const std::size_t h = std::size_t{1} << (log2_length - 1);
    inverse_pairs(root_re + h, root_im + h, h, first, last, re, im);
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
