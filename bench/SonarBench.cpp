// The sound-velocity profile export of a 100 000-record series (all
// selected measurements): the profile built and one format written, into
// memory and into a file, beside a baseline that writes the same bytes from
// memory. And one sonar sentence, beside the time a 115 200-baud line takes
// to carry it. And thinning a 100 000-point profile for a receiver, beside
// building the profile in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "export/ProfileFile.h"
#include "export/ProfileFormats.h"
#include "export/ProfileThin.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "sim/SampleSet.h"

namespace {

struct Fixture {
    vx::Session s;
    vx::ChannelCatalogue cat;
    std::string path = (std::filesystem::temp_directory_path() / "vx800bench_svp.txt").string();
    Fixture() {
        vx::sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = 100000;
        spec.channelFlags = 0xF | 0x10;
        vx::sim::LoadIntoSession(vx::sim::SynthesizeCasts(spec), s);
        s.Store.FileBase = "BIG";
        s.Settings.DepthType = 1;
        cat.SelectEntries(s);
        s.Sel.MaskShallow = false;
        vx::SelectWholeSeries(s, 1);
        vx::ComputeSelectionStats(s);
    }
    std::string Bytes(int format) {
        vx::ProfileOptions o;
        o.Format = format;
        const auto points =
            vx::BuildProfile(s, s.Sel.SelFirst, s.Sel.SelLast, vx::ProfileContent::All);
        return vx::Concatenated(vx::ProfileOutput(s, cat, o, points));
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// Format by its place in the chooser: 0 .DCT, 2 EM3000 SIS (.ASVP), 3 SSP, 15 Kongsberg.S01.
void BM_ProfileIntoMemory(benchmark::State& state) {
    Fixture& f = Shared();
    const int format = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = f.Bytes(format);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_BuildProfileOnly(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        const auto points =
            vx::BuildProfile(f.s, f.s.Sel.SelFirst, f.s.Sel.SelLast, vx::ProfileContent::All);
        benchmark::DoNotOptimize(points.data());
    }
}

void BM_ProfileToFile(benchmark::State& state) {
    Fixture& f = Shared();
    const int format = static_cast<int>(state.range(0));
    for (auto _ : state)
        if (!vx::WriteExportFile(f.path, f.Bytes(format)))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * std::filesystem::file_size(f.path)));
}

// The same bytes copied from memory, and written from memory the way the
// export writes them (a new file synced to disk and renamed into place).
void BM_CopyBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string text = f.Bytes(static_cast<int>(state.range(0)));
    std::string copy;
    for (auto _ : state) {
        copy.assign(text);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_FileBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string text = f.Bytes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!vx::WriteExportFile(f.path + ".plain", text))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Thinning within 0.2 m/s. Arg 0: the series' 100 000 points in order of
// depth (the simulated cast's own sound velocities); arg 1: 100 000 points
// every 0.01 m of a thermocline over a sound channel with fine structure.
void BM_ThinProfile(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<vx::ProfilePoint> points;
    if (state.range(0) == 0) {
        points = vx::BuildProfile(f.s, f.s.Sel.SelFirst, f.s.Sel.SelLast, vx::ProfileContent::All);
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.Depth < b.Depth; });
    } else {
        points.resize(100000);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const double z = 0.01 * static_cast<double>(k + 1);
            points[k].Depth = z;
            points[k].SoundVel =
                1480.0 + 20.0 * std::exp(-z / 100.0) + 0.017 * z + 0.05 * std::sin(z * 10.0);
        }
    }
    std::size_t kept = 0;
    for (auto _ : state) {
        const vx::ThinnedProfile t = vx::ThinProfile(points, vx::kDefaultThinTolerance);
        kept = t.Points.size();
        benchmark::DoNotOptimize(t.Points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["kept"] = static_cast<double>(kept);
}

// One sentence of a measurement with every value, in the formats' order.
void BM_Sentence(benchmark::State& state) {
    const int format = static_cast<int>(state.range(0));
    vx::SonarValues v;
    v.Text = "N0012T  10.123P   12.300S 35.01C 40.11c 1490.12";
    v.SoundVel = 1490.12;
    v.Depth = 12.3;
    v.Temperature = 10.123;
    v.Conductivity = 40.11;
    v.Salinity = 35.01;
    vx::SonarContext ctx;
    ctx.LocalNow = ctx.UtcNow = 46156.5;
    ctx.Position = vx::GeoPosition{60.3913, 5.3221};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string s = vx::SonarSentence(format, v, ctx);
        bytes = s.size();
        benchmark::DoNotOptimize(s.data());
    }
    // A 115 200-baud line with 10 bits a character carries it in this time.
    state.counters["line_us"] = static_cast<double>(bytes) * 10.0 / 115200.0 * 1e6;
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_BuildProfileOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinProfile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBaseline)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileIntoMemory)->Arg(0)->Arg(2)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileBaseline)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileToFile)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sentence)->DenseRange(0, 9)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
