// Date and time reading on long texts: the layout patterns must stay linear in the text, so a
// run of dots or digits before a date costs about as much per character at 1,000 as at 64,000
// (patterns that began with an unbounded repeat grew quadratically). The goods-name correction
// that the dates share their edit distance with must stay linear too.

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "abilities/postprocess/field_kernels/commodity_kernels.h"
#include "abilities/postprocess/field_kernels/date_kernels.h"
#include "abilities/postprocess/field_kernels/time_kernels.h"

namespace {

// The kernels' step-by-step lines would dominate the timing.
struct MutedOutput {
    MutedOutput() { std::cout.setstate(std::ios::badbit); }
    ~MutedOutput() { std::cout.clear(); }
};

void BM_NormDateAfterDots(benchmark::State& state) {
    const MutedOutput muted;
    const std::string text = std::string(static_cast<size_t>(state.range(0)), '.') + "12MAR2019";
    for (auto _ : state) benchmark::DoNotOptimize(qal_lunvek::norm_date_kernel(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NormDateAfterDots)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void BM_NormTimeAfterDots(benchmark::State& state) {
    const MutedOutput muted;
    const std::string text = "1" + std::string(static_cast<size_t>(state.range(0)), '.') + "12:30";
    for (auto _ : state) benchmark::DoNotOptimize(qal_lunvek::norm_time_kernel(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NormTimeAfterDots)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

// A fuel name whose emission-standard suffix runs on: both fuel forms carry that suffix, so only
// a decision bounded to two edits keeps the comparison linear (the full table is quadratic).
void BM_CommodityNameLongSuffix(benchmark::State& state) {
    const MutedOutput muted;
    const std::string text = "*乙醇汽油*92(V" + std::string(static_cast<size_t>(state.range(0)), 'X');
    for (auto _ : state) benchmark::DoNotOptimize(qal_lunvek::parse_commodity_name(text));
}
BENCHMARK(BM_CommodityNameLongSuffix)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
