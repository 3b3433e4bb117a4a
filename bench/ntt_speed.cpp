// The seconds of the number-theoretic transform at one length, wall and
// processor time:
//     dftmul_ntt_speed LOG2_LENGTH
// the table, forward and inverse on one thread and on two, two forwards at
// once on a thread each (as -q runs those of its two operands), and the
// pointwise product on two. Takes 3 N words (the table and two vectors):
// 3 GiB at 2^27. A Release build measures what the program gets.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bignum/ntt.h"
#include "system/parallel.h"

namespace {

struct Clocks {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t processor = std::clock();
};

void report(const char* what, const Clocks& start)
{
    const Clocks end;
    const double wall = std::chrono::duration<double>(end.wall - start.wall).count();
    const double processor = static_cast<double>(end.processor - start.processor) / CLOCKS_PER_SEC;
    std::printf("%-40s wall %7.3f s   processor %7.3f s\n", what, wall, processor);
}

struct Pair {
    const NttPlan* plan = nullptr;
    std::uint64_t* vectors[2] = {nullptr, nullptr};
};

void forward_one(std::size_t i, void* context)
{
    const auto& pair = *static_cast<const Pair*>(context);
    ntt_forward(*pair.plan, pair.vectors[i], 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const int log2_length = argc == 2 ? std::atoi(argv[1]) : 0;
    if (log2_length < 1 || log2_length > 30) {
        std::fprintf(stderr, "usage: dftmul_ntt_speed LOG2_LENGTH (1 to 30)\n");
        return 2;
    }
    const std::size_t n = std::size_t{1} << log2_length;
    // Every page touched before the clocks start.
    std::vector<std::uint64_t> table(ntt_table_words(log2_length));
    std::vector<std::uint64_t> a(n);
    std::vector<std::uint64_t> b(n);
    Clocks start;
    const NttPlan plan = ntt_plan_in(0, log2_length, table.data(), 2);
    report("table, 2 threads", start);
    // Residues spread over [0, p) by a multiplicative hash.
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = (i * 0x9E3779B97F4A7C15U) % plan.p;
        b[i] = (i * 0xC2B2AE3D27D4EB4FU) % plan.p;
    }
    for (const int threads : {1, 2}) {
        const char* forward = threads == 1 ? "forward, 1 thread" : "forward, 2 threads";
        const char* inverse = threads == 1 ? "inverse, 1 thread" : "inverse, 2 threads";
        start = Clocks();
        ntt_forward(plan, a.data(), threads);
        report(forward, start);
        start = Clocks();
        ntt_inverse(plan, a.data(), threads);
        report(inverse, start);
    }
    Pair pair;
    pair.plan = &plan;
    pair.vectors[0] = a.data();
    pair.vectors[1] = b.data();
    start = Clocks();
    run_parallel(2, 2, forward_one, &pair);
    report("two forwards at once, 1 thread each", start);
    start = Clocks();
    ntt_multiply(plan, b.data(), a.data(), 2);
    report("pointwise product, 2 threads", start);
    return 0;
}
