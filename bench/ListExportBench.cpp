// The list export of a 100 000-record CTD file with oxygen (Standard
// layout, every column), into memory and into a file, beside a baseline
// that writes the same number of bytes with one fwrite.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "BigCtdSession.h"
#include "export/ListExport.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "sim/SampleSet.h"

namespace {

// The file lands in the system temp folder under a fixed name, so each iteration of BM_ListToFile
// overwrites the same file, and BM_FwriteBaseline writes beside it under the ".plain" suffix.
struct Fixture : vx::bench::BigCtdSession {
    std::string path = (std::filesystem::temp_directory_path() / "vx800bench_list.txt").string();
};

// The function-local static is built on the first call, before any timing loop starts, and the
// three benchmarks of the run then share the same session.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_ListIntoMemory(benchmark::State& state) {
    Fixture& f = Shared();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = vx::ListText(f.s, f.cat, f.options, f.format);
        // Only the size of the last iteration's text is kept, and it is multiplied by the
        // iteration count below. For example, 4 MB over 25 iterations reports 100 MB processed.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ListToFile(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        if (!vx::WriteList(f.s, f.cat, f.path, f.options, f.format))
            state.SkipWithError("write failed");
    }
    // The size is read once after the loop, from the file that the last WriteList left.
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * std::filesystem::file_size(f.path)));
}

void BM_FwriteBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    // The text is built once, outside the timed loop, so the baseline times only opening, writing
    // and closing the same bytes.
    const std::string text = vx::ListText(f.s, f.cat, f.options, f.format);
    const std::string path = f.path + ".plain";
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

// Registration order sets the run order, so the baseline runs first.
BENCHMARK(BM_FwriteBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListToFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
