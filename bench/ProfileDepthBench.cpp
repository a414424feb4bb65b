// Depth of every record of a file: the profiling integration (depth type 3)
// over growing files, beside the fixed-position formula (depth type 2) for
// the same records. Items per second that stay flat across sizes show the
// integration is linear.
#include <benchmark/benchmark.h>

#include "seawater/SeriesEquations.h"
#include "sim/SampleSet.h"

namespace {

void Fill(vx::Session& s, int records) {
    vx::sim::SampleSpec spec;
    spec.recordsPerCast = 500;
    spec.casts = records / spec.recordsPerCast;
    spec.channelFlags = 0xF;
    vx::sim::LoadIntoSession(vx::sim::SynthesizeCasts(spec), s);
}

void BM_RecomputeProfileDepths(benchmark::State& state) {
    vx::Session s;
    Fill(s, static_cast<int>(state.range(0)));
    s.Settings.DepthType = 3;
    for (auto _ : state) {
        vx::RecomputeProfileDepths(s);
        benchmark::DoNotOptimize(s.Profile.Depth.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FixedPositionDepths(benchmark::State& state) {
    vx::Session s;
    Fill(s, static_cast<int>(state.range(0)));
    s.Settings.DepthType = 2;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < s.Store.Count(); ++i) sum += vx::MeasurementDepth(s, i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_FixedPositionDepths)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeProfileDepths)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
