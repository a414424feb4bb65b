// The NetCDF and ODV exports of a 100 000-record CTD file with oxygen
// (200 series), beside the list export of the same set to a file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BigCtdSession.h"
#include "export/ListExport.h"
#include "opendata/NetcdfExport.h"
#include "opendata/OdvExport.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"

namespace {

struct Fixture : vx::bench::BigCtdSession {
    std::string folder = std::filesystem::temp_directory_path().string();
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_ListToFile(benchmark::State& state) {
    Fixture& f = Shared();
    // The three outputs share one temp folder and differ only in extension, so they never
    // overwrite each other.
    const std::string path = f.folder + "/vx800bench_od.lst";
    for (auto _ : state)
        if (!vx::WriteList(f.s, f.cat, path, f.options, f.format))
            state.SkipWithError("write failed");
    // This is the size of the file the last iteration left. It is a plain counter, not
    // SetBytesProcessed, so no throughput is derived from it.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_NetcdfToFile(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string path = f.folder + "/vx800bench_od.nc";
    for (auto _ : state)
        if (!vx::WriteNetcdf(f.s, f.cat, path, {}))
            state.SkipWithError("write failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_OdvToFile(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string path = f.folder + "/vx800bench_od.txt";
    for (auto _ : state)
        if (!vx::WriteOdv(f.s, f.cat, path, {}))
            state.SkipWithError("write failed");
    // Comparing the three "bytes" counters shows how large each format is for the same 200 series.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

}  // namespace

// The list export runs first, as the reference the two open-data formats are set beside.
BENCHMARK(BM_ListToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetcdfToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdvToFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
