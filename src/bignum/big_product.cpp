#include "transform/exact_arithmetic.h"
// (first: the floating-point rules cover this whole file)

#include "bignum/big_product.h"

#include <cstddef>
#include <cstdint>

#include "bignum/big_layout.h"
#include "bignum/big_product_internal.h"
#include "bignum/carries.h"
#include "bignum/grouping.h"
#include "bignum/long_fft.h"
#include "bignum/ntt_product.h"
#include "bignum/parts.h"
#include "bignum/residues.h"
#include "system/large_memory.h"
#include "system/parallel.h"
#include "system/system_calls.h"

// The orchestration of one product: its memory, its steps in order and
// each step's work shared out among threads.

namespace {

// The seconds from start to now; start becomes now.
double seconds_since(double& start)
{
    const double now = system_seconds();
    const double seconds = now - start;
    start = now;
    return seconds;
}

// (xr + i xi)(yr + i yi) / N for first <= k < last, the division exact (a
// power of two).
void multiply_spectra(const double* __restrict yr, const double* __restrict yi, std::size_t length,
                      std::size_t first, std::size_t last, double* __restrict xr,
                      double* __restrict xi)
{
    const double scale = 1.0 / static_cast<double>(length);
    for (std::size_t k = first; k < last; ++k) {
        const double r = xr[k] * yr[k] - xi[k] * yi[k];
        const double i = xr[k] * yi[k] + xi[k] * yr[k];
        xr[k] = r * scale;
        xi[k] = i * scale;
    }
}

// Below this transform length a second thread costs more than it saves:
// each of the dozen steps that share out their work starts its threads
// anew, at a fraction of a millisecond each on a virtual machine like the
// one CI runs on. Measured there, on two threads against one: 9.5 ms
// instead of 6.5 at 2^15 points (10^5 digits), as long at 2^18 (17 ms), 28
// ms instead of 34 at 2^19.
constexpr int THREADS_FROM_LOG2 = 19;

// The share of a product's work done as each step begins, indexed by
// BigStep: the mean of three runs of -q --explain at 10^8 digits on two
// threads on a virtual machine like the one CI runs on (grouping 40 %,
// roots 23.5 %, forward transforms 16 %, pointwise product 1 %, inverse
// transform 8 %, carries and digits 6.5 %, residues 5 %), rounded to whole
// per cent. The first two steps first touch the vectors and the tables, and
// their page faults vary threefold from run to run; at 10^7 digits, with
// the memory warm, the transforms take half of the time instead.
constexpr double STEP_DONE[BIG_STEP_DONE + 1] = {0.00, 0.40, 0.63, 0.80, 0.81, 0.89, 0.95, 1.00};

// Even one digit a group at the limit of the operands, the product's 2 *
// 10^9 + 1 groups, fits the longest transform the long FFT's tables and the
// layout are made for: 2^30 points, 2^31 coefficients (long_fft.h,
// big_layout.h).
static_assert(2 * (std::uint64_t{BIG_OPERAND_DIGIT_CAPACITY} + 1) - 1 <= std::uint64_t{1} << 31,
              "every plan's transform is one the long FFT makes");

// The vectors of one product and what the threads share.
struct Work {
    std::string_view digits[2];
    const BigPlan* plan = nullptr;
    std::size_t length = 0;
    double* re[2] = {nullptr, nullptr};  // x, then y
    double* im[2] = {nullptr, nullptr};
    LongFft fft;
    std::size_t parts = 1;  // ranges of a level split among threads
};

void group_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    // The second half of the groups lands in the imaginary parts, which
    // follow the real parts.
    group_digits(work.digits[i], work.plan->group, 2 * work.length, work.re[i]);
}

void weight_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    long_fft_weight(work.fft, 0, work.length, work.re[i], work.im[i]);
}

void unweight_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    const PartRange range = part_range(work.length, i, work.parts);
    long_fft_unweight(work.fft, range.first, range.last, work.re[0], work.im[0]);
}

void weights_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    make_long_fft_weights_part(work.fft, i, work.parts);
}

void roots_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    make_long_fft_roots_part(work.fft, i, work.parts);
}

void forward_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    long_fft_forward(work.fft, work.re[i], work.im[i]);
}

void pointwise_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    const PartRange range = part_range(work.length, i, work.parts);
    multiply_spectra(work.re[1], work.im[1], work.length, range.first, range.last, work.re[0],
                     work.im[0]);
}

void inverse_half_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    const std::size_t half = work.length / 2;
    long_fft_inverse_half(work.fft, work.re[0] + i * half, work.im[0] + i * half);
}

void inverse_top_task(std::size_t i, void* context)
{
    auto& work = *static_cast<Work*>(context);
    const PartRange range = part_range(work.length / 2, i, work.parts);
    long_fft_inverse_top(work.fft, range.first, range.last, work.re[0], work.im[0]);
}

// big_multiply in memory laid out by big_layout: the product's digits go to
// `product`, its place there.
BigStatus multiply_in(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                      std::int64_t planted, double* memory, double start, char* product,
                      std::size_t& product_length, BigReport& report,
                      void (*on_step)(int, double, void*), void* context)
{
    const BigLayout layout = big_layout(plan.log2_length);
    Work work;
    work.digits[0] = digits1;
    work.digits[1] = digits2;
    work.plan = &plan;
    work.length = layout.length;
    work.re[0] = memory + layout.first;
    work.re[1] = memory + layout.second;
    for (std::size_t i = 0; i < 2; ++i) {
        work.im[i] = work.re[i] + work.length;
    }
    work.fft = long_fft_in(plan.log2_length, memory + layout.tables);
    const int threads =
        plan.log2_length >= THREADS_FROM_LOG2 && plan.threads > 1 ? plan.threads : 1;
    work.parts = static_cast<std::size_t>(threads);
    report.threads = threads;
    const auto step = [&](BigStep index) {
        if (on_step != nullptr) {
            on_step(index, STEP_DONE[index], context);
        }
    };

    step(BIG_STEP_GROUP);
    run_parallel(2, threads, group_task, &work);
    report.seconds_group = seconds_since(start);

    step(BIG_STEP_ROOTS);
    make_long_fft_weights_start(work.fft);
    run_parallel(work.parts, threads, weights_task, &work);
    run_parallel(work.parts, threads, roots_task, &work);
    report.seconds_roots = seconds_since(start);

    step(BIG_STEP_FORWARD);
    run_parallel(2, threads, weight_task, &work);
    run_parallel(2, threads, forward_task, &work);
    report.seconds_forward = seconds_since(start);

    step(BIG_STEP_POINTWISE);
    run_parallel(work.parts, threads, pointwise_task, &work);
    report.seconds_pointwise = seconds_since(start);

    step(BIG_STEP_INVERSE);
    if (threads > 1) {
        run_parallel(2, threads, inverse_half_task, &work);
        run_parallel(work.parts, threads, inverse_top_task, &work);
    } else {
        long_fft_inverse(work.fft, work.re[0], work.im[0]);
    }
    run_parallel(work.parts, threads, unweight_task, &work);
    report.seconds_inverse = seconds_since(start);

    step(BIG_STEP_CARRY);
    // The 2N coefficients: the real parts, then the imaginary ones, which
    // follow them; the groups over y, which big_layout_fits proves has
    // room for them (length + 1 <= 2N + 1 groups).
    const auto length = static_cast<std::size_t>(plan.groups1 + plan.groups2 - 1);
    auto* const values = reinterpret_cast<std::uint32_t*>(memory + layout.values);
    std::size_t count = 0;
    const BigStatus carried = carry_groups(work.re[0], length, plan.group, planted, threads, values,
                                           count, report.largest_distance);
    if (carried != BigStatus::exact) {
        return carried;
    }
    product_length = ungroup_digits(values, count, plan.group, threads, product);
    report.seconds_carry = seconds_since(start);

    step(BIG_STEP_CHECK);
    // The check reads only decimal texts: the operands as given and the
    // product as it will be printed.
    const bool agree = product_residues_agree(digits1, digits2,
                                              std::string_view(product, product_length), threads);
    report.seconds_check = seconds_since(start);
    step(BIG_STEP_DONE);
    if (!agree) {
        return BigStatus::residue_mismatch;
    }
    return plan.proved ? BigStatus::exact : BigStatus::checked;
}

BigStatus multiply(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                   std::int64_t planted, BigProduct& product, BigReport& report,
                   void (*on_step)(int, double, void*), void* context, void* room,
                   std::size_t room_size)
{
    if (plan.method == BigMethod::ntt) {
        return ntt_multiply_product(digits1, digits2, plan, planted, product, report, on_step,
                                    context);
    }
    const double start = system_seconds();
    product = BigProduct{};
    const BigLayout layout = big_layout(plan.log2_length);
    const std::size_t size = layout.doubles * sizeof(double);
    auto* const memory = static_cast<double*>(
        room != nullptr && size <= room_size ? room : allocate_large(size, product.block));
    if (memory == nullptr) {
        return BigStatus::out_of_memory;
    }
    // The digits over x and the tables: big_layout_fits proves the room.
    auto* const digits = reinterpret_cast<char*>(memory + layout.digits);
    const BigStatus status = multiply_in(digits1, digits2, plan, planted, memory, start, digits,
                                         product.length, report, on_step, context);
    if (status != BigStatus::exact && status != BigStatus::checked) {
        release_big_product(product);
        return status;
    }
    product.digits = digits;
    return status;
}

}  // namespace

void release_big_product(BigProduct& product)
{
    release_large(product.block);
    product = BigProduct{};
}

BigStatus big_multiply(std::string_view digits1, std::string_view digits2, const BigPlan& plan,
                       BigProduct& product, BigReport& report, void (*on_step)(int, double, void*),
                       void* context, void* room, std::size_t room_size)
{
    return multiply(digits1, digits2, plan, -1, product, report, on_step, context, room, room_size);
}

BigStatus big_multiply_planted(std::string_view digits1, std::string_view digits2,
                               const BigPlan& plan, std::int64_t planted, BigProduct& product,
                               BigReport& report)
{
    return multiply(digits1, digits2, plan, planted, product, report, nullptr, nullptr, nullptr, 0);
}
