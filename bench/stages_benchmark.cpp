// The stage pipeline without input or output: set_operands and
// compute_stages for N = 4, 8, 16 and 32. Each forward transform costs N
// times the padded length L of its operand, the inverse transform N^2; with
// both operands of L = N/2 digits the whole pipeline grows as N^2, and with
// a one-digit multiplier its second forward transform shrinks to 2N.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "run/stages.h"
#include "run/workspace.h"

namespace {

// An operand of all nines that pads to n / 2 digits: 2, 4, 8 and then 9,
// which pads to 16 as the ten-digit maximum does.
std::uint32_t nines_for(std::int64_t n)
{
    const std::int64_t digits = n / 2 < 9 ? n / 2 : 9;
    std::uint32_t value = 0;
    for (std::int64_t i = 0; i < digits; ++i) {
        value = value * 10 + 9;
    }
    return value;
}

void run(benchmark::State& state, std::uint32_t m1, std::uint32_t m2)
{
    Workspace ws;
    for (auto _ : state) {
        set_operands(m1, m2, ws);
        compute_stages(ws);
        benchmark::DoNotOptimize(ws.coefficients.data());
        benchmark::ClobberMemory();
    }
    state.counters["N"] = ws.transform_size;
    state.counters["L1"] = ws.length1;
    state.counters["L2"] = ws.length2;
    state.SetComplexityN(ws.transform_size);
}

void BM_Stages(benchmark::State& state)
{
    const std::uint32_t operand = nines_for(state.range(0));
    run(state, operand, operand);
}

void BM_StagesOneDigitMultiplier(benchmark::State& state)
{
    run(state, nines_for(state.range(0)), 9);
}

BENCHMARK(BM_Stages)->RangeMultiplier(2)->Range(4, 32)->Complexity(benchmark::oNSquared);
BENCHMARK(BM_StagesOneDigitMultiplier)
    ->RangeMultiplier(2)
    ->Range(4, 32)
    ->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
