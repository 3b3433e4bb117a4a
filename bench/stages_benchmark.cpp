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

// An operand of n / 2 nines, which pads to n / 2 digits.
Operand nines_for(std::int64_t n)
{
    Operand operand;
    for (std::int64_t i = 0; i < n / 2; ++i) {
        append_digit('9', operand);
    }
    return operand;
}

Operand nine()
{
    Operand operand;
    append_digit('9', operand);
    return operand;
}

void run(benchmark::State& state, const Operand& m1, const Operand& m2)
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
    const Operand operand = nines_for(state.range(0));
    run(state, operand, operand);
}

void BM_StagesOneDigitMultiplier(benchmark::State& state)
{
    run(state, nines_for(state.range(0)), nine());
}

BENCHMARK(BM_Stages)->RangeMultiplier(2)->Range(4, 32)->Complexity(benchmark::oNSquared);
BENCHMARK(BM_StagesOneDigitMultiplier)
    ->RangeMultiplier(2)
    ->Range(4, 32)
    ->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
