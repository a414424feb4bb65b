// The three tables of a long yo-yo record (the sonde going up and down
// through 100 m, one measurement a second) with multi-pass averaging on,
// over growing records. Items per second that stay flat across sizes show
// the builds are linear. The baseline is the statistics pass over the same
// selection, which every change of the selection runs anyway.
#include <benchmark/benchmark.h>

#include <cmath>

#include "data/DateTime.h"
#include "seawater/SelectionOps.h"
#include "seawater/StandardTables.h"

namespace {

// One series of `records` measurements, 250 s down and 250 s up per pass.
void FillYoYo(vx::Session& s, int records) {
    s.Store.Clear();
    s.Store.Header.FileType = 12;
    s.Store.Header.ChannelFlags = 0xF | 0x10;  // S, C, T, P and sound velocity
    s.DeriveFlags();
    s.Settings.DepthType = 1;
    s.Store.Loaded = true;
    vx::RefLine line;
    line.RecordPos = 1;
    line.StartMeasNo = 1;
    line.Interval = 1;
    line.Start = {26, 3, 4, 5, 6, 7};
    s.Store.Ref(1) = line;
    s.Store.RefCount = 1;
    s.Store.RefLinesLoaded = true;
    const vx::TDateTime start = *vx::DateTimeFromBytes(line.Start);
    for (int i = 0; i < records; ++i) {
        const double phase = (i % 500) / 250.0;  // 0 .. 2
        const double p = 1 + 100 * (phase <= 1 ? phase : 2 - phase);
        vx::MeasRecord r;
        r.MeasNo = i + 1;
        r.Date = vx::BytesFromDateTime(start + i / vx::kSecondsPerDay);
        r.Pressure = p;
        r.Temperature = 18 - 14 * p / 100 + 0.5 * std::sin(i / 977.0);
        r.Salinity = 34 + p / 100;
        r.Conductivity = 40;
        r.SoundVel = 1480 + p / 10;
        s.Store.Append(r);
    }
    s.Sel.MaskShallow = false;
    vx::SelectWholeSeries(s, 1);
}

void BM_SelectionStats(benchmark::State& state) {
    vx::Session s;
    FillYoYo(s, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vx::ComputeSelectionStats(s);
        benchmark::DoNotOptimize(s.Sel.Stats.Depth.Max);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AllTablesMultiPass(benchmark::State& state) {
    vx::Session s;
    FillYoYo(s, static_cast<int>(state.range(0)));
    vx::TableSettings t;
    t.MultiPass.Enabled = true;
    vx::StandardTables tables;
    std::size_t rows = 0;
    for (auto _ : state) {
        tables.Build(s, t);
        rows = tables.SectionRows().size() + tables.StdDepthRows().size() +
               tables.Crossings(s, t).Entries.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["windows"] = static_cast<double>(tables.Windows().size());
}

}  // namespace

BENCHMARK(BM_SelectionStats)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllTablesMultiPass)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
