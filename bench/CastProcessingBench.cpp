// Cast processing of a 100 000-sample file (30 generated casts of about
// 3 330 samples: air, soak, a descent to 1 000 dbar at 0.5 dbar/s with a
// heave loop, the ascent at 0.8 dbar/s, air): detection, 1 dbar bins of each down-cast and the
// layers of each cast, beside reading the same file set from disk in the same run. Items are
// samples, so items per second give the time per sample.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "TempFileSet.h"
#include "processing/BinnedCast.h"
#include "processing/Layers.h"
#include "support/CastGenerator.h"

namespace {

// The 30 casts; how many samples they hold.
int WriteCasts(const std::string& base) {
    std::vector<vx::test::GeneratedCast> casts;
    int next = 1;
    for (unsigned k = 0; k < 30; ++k) {
        vx::test::CastRecipe r;
        r.Bottom = 1000;
        r.DescentRate = 0.5;
        r.AscentRate = 0.8;
        r.LoopAt = 300 + 10 * k;
        r.Seed = k + 1;
        casts.push_back(vx::test::GenerateCast(r, next));
        next += static_cast<int>(casts.back().Samples.size());
    }
    const int samples = next - 1;
    return samples <= vx::kMaxRecords && vx::test::WriteCasts(base, casts) ? samples : 0;
}

const vx::bench::TempFileSet& File() {
    static const vx::bench::TempFileSet file("CASTS", WriteCasts);
    return file;
}

void BM_ReadFileSet(benchmark::State& state) {
    vx::bench::ReadFileSetBaseline(state, File());
}

// What the stages do for every series; `stages` picks them (1 detection,
// 2 with bins, 3 with bins and layers).
void Process(benchmark::State& state, int stages) {
    vx::Session s;
    File().Open(s);
    vx::Session binned;
    for (auto _ : state) {
        for (int k = 1; k <= s.Store.RefCount; ++k) {
            std::string error;
            const auto cast = vx::CastOfSeries(s, k, {}, {}, error);
            if (!cast)
                std::abort();
            benchmark::DoNotOptimize(cast->Parts.Loops.data());
            if (stages >= 2) {
                vx::BinnedRows rows;
                if (!vx::BinCast(s, *cast, {}, {}, binned, rows, error))
                    std::abort();
                benchmark::DoNotOptimize(rows.Count.data());
            }
            if (stages >= 3)
                benchmark::DoNotOptimize(vx::LayersOfCast(s, *cast, {}, {}));
        }
    }
    state.SetItemsProcessed(state.iterations() * s.Store.Count());
}

void BM_DetectCasts(benchmark::State& state) {
    Process(state, 1);
}
void BM_DetectAndBin(benchmark::State& state) {
    Process(state, 2);
}
void BM_DetectBinAndLayers(benchmark::State& state) {
    Process(state, 3);
}

}  // namespace

BENCHMARK(BM_ReadFileSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectCasts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectAndBin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectBinAndLayers)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
