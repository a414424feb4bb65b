// The file split and the table export on full-size files.
//
// Split: a set of 100 000 measurements with oxygen, optional channels and
// positions split at its middle series, against copying the same bytes
// into two sets of new files, durably (each file synced, renamed into
// place, the folder synced), as the split must at least do.
//
// Table export: the sectioned table (multi-pass averaging on) of a 100 000
// measurement yo-yo record exported, against computing its tables (the
// statistics of the series, then the tables), which the export does once
// for the series it writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/FileSplit.h"
#include "views/TableExport.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"

namespace {

namespace fs = std::filesystem;

const std::string& Folder() {
    static const std::string dir = [] {
        const fs::path p = fs::temp_directory_path() / "vx800-bench-split";
        fs::remove_all(p);
        fs::create_directories(p);
        vx::sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 50000;
        spec.channelFlags = 0xF | 0x20 | 0x80 | 0x200;
        vx::sim::WriteSampleFileSet((p / "big").string(), spec);
        return p.string();
    }();
    return dir;
}

void RemoveParts() {
    for (const auto& e : fs::directory_iterator(Folder())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("big", 0) != 0)
            fs::remove(e.path());
    }
}

void BM_SplitFileSet(benchmark::State& state) {
    const std::string base = Folder() + "/big";
    vx::Session s;
    long long written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveParts();
        s.Store.FileBase = base;
        vx::OpenFileSet(s);
        state.ResumeTiming();
        const vx::SplitResult r =
            vx::SplitFileSet(s, {base, Folder() + "/one", Folder() + "/two", "2"});
        written = r.FirstCount + r.LastCount;
        benchmark::DoNotOptimize(written);
    }
    state.counters["records"] = static_cast<double>(written);
    RemoveParts();
}

void BM_CopyBaseline(benchmark::State& state) {
    const std::string base = Folder() + "/big";
    for (auto _ : state) {
        state.PauseTiming();
        RemoveParts();
        state.ResumeTiming();
        // The same byte ranges read and written as the split reads and
        // writes them, each new file synced and renamed into place.
        const auto put = [](const std::string& name, const char* data, std::size_t size) {
            vx::Replacement r(Folder() + "/" + name);
            r.Open();
            r.Write(data, size);
            r.Close();
            r.CommitOver();
        };
        for (const auto& [ext, size] : {std::pair<const char*, std::size_t>{".VX8", 52},
                                        {".OX2", 4},
                                        {".OP2", 8},
                                        {".GP2", 16}}) {
            const std::string all = *vx::ReadFileBytes(base + ext);
            const std::size_t head = size == 52 ? 52 : 0;
            const std::size_t cut = head + 50000 * size;
            put(std::string("one") + ext, all.data(), cut);
            std::string last = all.substr(0, head) + all.substr(cut);
            put(std::string("two") + ext, last.data(), last.size());
        }
    }
    RemoveParts();
}

// One series of `records` measurements, 250 s down and 250 s up per pass.
void FillYoYo(vx::Session& s, int records) {
    s.Store.Clear();
    s.Store.Header.FileType = 12;
    s.Store.Header.ChannelFlags = 0xF | 0x10;
    s.DeriveFlags();
    s.Settings.DepthType = 1;
    s.Store.Loaded = true;
    s.Store.FileBase = "yoyo";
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
        const double phase = (i % 500) / 250.0;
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
    vx::ComputeSelectionStats(s);
}

struct YoYo {
    vx::Session s;
    vx::ChannelCatalogue cat;
    vx::StandardTables tables;
    vx::TableSettings settings;
    YoYo() {
        FillYoYo(s, 100000);
        cat.SelectEntries(s);
        settings.MultiPass.Enabled = true;
        tables.Build(s, settings);
    }
};

void BM_ComputeTables(benchmark::State& state) {
    YoYo y;
    for (auto _ : state) {
        // What a change of the selection costs: its statistics, then its tables.
        vx::SelectWholeSeries(y.s, 1);
        vx::ComputeSelectionStats(y.s);
        y.tables.Build(y.s, y.settings);
        benchmark::DoNotOptimize(y.tables.SectionRows().size());
    }
    state.counters["rows"] = static_cast<double>(y.tables.SectionRows().size());
}

void BM_TableExportSectioned(benchmark::State& state) {
    YoYo y;
    vx::ViewState view;
    view.MultiPass = true;
    view.AvgInStdDepthSect = true;
    const vx::TableSources src{y.cat, y.tables, y.settings, view};
    vx::TableExportOptions o;
    o.Kind = vx::TableExportKind::Sectioned;
    o.Series = {1};  // the series selected whole and its tables computed, as "one file" does
    vx::ExportFormat f;
    f.DateTimeStyle = 1;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = vx::TableExportText(y.s, src, o, f);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_SplitFileSet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComputeTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableExportSectioned)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
