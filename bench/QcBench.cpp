// The quality-control tests on a 100 000-sample file (50 simulated casts of
// 2 000 samples with salinity, conductivity, temperature, pressure, oxygen
// and turbidity), beside reading the same file set from disk in the same
// run: every test on every channel of every series, with the cast parts
// found for the pressure test, and the same with the flags' file written.
// Items are samples, so items per second give the time per sample.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "TempFileSet.h"
#include "processing/QcFile.h"
#include "sim/SampleSet.h"

namespace {

const vx::bench::TempFileSet& File() {
    static const vx::bench::TempFileSet file("QC", [](const std::string& base) {
        vx::sim::SampleSpec spec;
        spec.casts = 50;
        spec.recordsPerCast = 2000;
        return vx::sim::WriteSampleFileSet(base, spec) ? spec.casts * spec.recordsPerCast : 0;
    });
    return file;
}

void BM_ReadFileSet(benchmark::State& state) {
    vx::bench::ReadFileSetBaseline(state, File());
}

void RunAll(benchmark::State& state, bool write) {
    vx::Session s;
    File().Open(s);
    for (auto _ : state) {
        vx::QcFile kept;
        for (const vx::SeriesSpan& span : vx::CastSpans(s)) {
            std::string error;
            const auto qc = vx::RunAndKeep(s, span.Series, std::nullopt, {}, kept, error);
            if (!qc)
                std::abort();
            benchmark::DoNotOptimize(qc->Flags.data());
        }
        if (write && !vx::WriteQcFile(File().Base(), kept))
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * File().Samples());
}

void BM_QcAllTests(benchmark::State& state) {
    RunAll(state, false);
}
void BM_QcAllTestsAndWrite(benchmark::State& state) {
    RunAll(state, true);
}

BENCHMARK(BM_ReadFileSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QcAllTests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QcAllTestsAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
