// The quality-control tests on a 100 000-sample file (50 simulated casts of
// 2 000 samples with salinity, conductivity, temperature, pressure, oxygen
// and turbidity), beside reading the same file set from disk in the same
// run: every test on every channel of every series, with the cast parts
// found for the pressure test, and the same with the flags' file written.
// Items are samples, so items per second give the time per sample.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/FileSet.h"
#include "processing/QcFile.h"
#include "sim/SampleSet.h"

namespace {

struct SampleFile {
    std::string dir, base;
    int samples = 0;
    SampleFile() {
        char folder[] = "/tmp/vx800bench-XXXXXX";
        dir = mkdtemp(folder);
        base = dir + "/QC";
        vx::sim::SampleSpec spec;
        spec.casts = 50;
        spec.recordsPerCast = 2000;
        samples = spec.casts * spec.recordsPerCast;
        if (!vx::sim::WriteSampleFileSet(base, spec))
            std::abort();
    }
    ~SampleFile() { std::filesystem::remove_all(dir); }
};

const SampleFile& File() {
    static const SampleFile file;
    return file;
}

void Open(vx::Session& s) {
    s.Store.FileBase = File().base;
    if (!vx::OpenFileSet(s))
        std::abort();
}

void BM_ReadFileSet(benchmark::State& state) {
    vx::Session s;
    for (auto _ : state) {
        Open(s);
        benchmark::DoNotOptimize(s.Store.Count());
    }
    state.SetItemsProcessed(state.iterations() * File().samples);
}

void RunAll(benchmark::State& state, bool write) {
    vx::Session s;
    Open(s);
    for (auto _ : state) {
        vx::QcFile kept;
        for (const vx::SeriesSpan& span : vx::CastSpans(s)) {
            std::string error;
            const auto qc = vx::RunAndKeep(s, span.Series, std::nullopt, {}, kept, error);
            if (!qc)
                std::abort();
            benchmark::DoNotOptimize(qc->Flags.data());
        }
        if (write && !vx::WriteQcFile(File().base, kept))
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * File().samples);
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
