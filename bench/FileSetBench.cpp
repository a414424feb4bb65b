// Open and save of a full file set (100 000 measurements with oxygen,
// optional-channel and position companions, 200 series), each beside a
// baseline that moves the same bytes with plain fread/fwrite into one buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "sim/SampleSet.h"

namespace {

const std::vector<std::string> kExtensions = {".VX8", ".OX2", ".OP2", ".GP2", ".RF2"};

const std::string& BenchBase() {
    static const std::string base = [] {
        const auto dir = std::filesystem::temp_directory_path() / "vx800bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string b = (dir / "BIG").string();
        // Written by a child process so this one's peak memory stays that
        // of an empty process until the memory benchmark has run.
        const pid_t child = fork();
        if (child == 0) {
            vx::sim::SampleSpec spec;
            spec.casts = 200;
            spec.recordsPerCast = 500;  // 100 000 measurements
            spec.channelFlags = 0xF | 0x20 | 0x80 | 0x200;
            _exit(vx::sim::WriteSampleFileSet(b, spec) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
        return b;
    }();
    return base;
}

std::size_t SetBytes(const std::string& base) {
    std::size_t total = 0;
    for (const auto& ext : kExtensions)
        total += vx::FileSizeOf(base + ext).value_or(0);
    return total;
}

// Opening one file after another, as a bulk export does: the store keeps
// its memory between files.
void BM_OpenFileSet(benchmark::State& state) {
    const std::string& base = BenchBase();
    vx::Session s;
    for (auto _ : state) {
        s.Store.FileBase = base;
        if (!vx::OpenFileSet(s) || s.Store.Count() != 100000)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(s.Store.RecordAt(99999));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SetBytes(base)));
}

// The first open in a fresh session, which also pays for new memory.
void BM_OpenFileSetFreshSession(benchmark::State& state) {
    const std::string& base = BenchBase();
    for (auto _ : state) {
        vx::Session s;
        s.Store.FileBase = base;
        if (!vx::OpenFileSet(s) || s.Store.Count() != 100000)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(s.Store.RecordAt(99999));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SetBytes(base)));
}

void BM_FreadBaseline(benchmark::State& state) {
    const std::string& base = BenchBase();
    std::vector<char> buffer(SetBytes(base));
    for (auto _ : state) {
        std::size_t at = 0;
        for (const auto& ext : kExtensions) {
            std::FILE* f = std::fopen((base + ext).c_str(), "rb");
            at += std::fread(buffer.data() + at, 1, buffer.size() - at, f);
            std::fclose(f);
        }
        benchmark::DoNotOptimize(buffer.data());
        if (at != buffer.size())
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

void RemoveBackups(const std::string& base) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(base).parent_path()))
        if (entry.path().filename().string().find('~') != std::string::npos)
            std::filesystem::remove(entry.path());
}

void BM_SaveFileSet(benchmark::State& state) {
    const std::string& base = BenchBase();
    vx::Session s;
    s.Store.FileBase = base;
    if (!vx::OpenFileSet(s))
        state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!vx::SaveFileSet(s, false, false))
            state.SkipWithError("save failed");
        state.PauseTiming();
        RemoveBackups(base);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SetBytes(base)));
}

// Writes the same bytes (main, oxygen, optional, positions) to new files,
// syncs them, keeps the old ones under a second name and renames the new
// ones into place, as a save does.
void BM_FwriteBaseline(benchmark::State& state) {
    const std::string& base = BenchBase();
    std::vector<char> buffer(SetBytes(base) - vx::FileSizeOf(base + ".RF2").value_or(0), 'x');
    const std::size_t sizes[] = {*vx::FileSizeOf(base + ".VX8"), *vx::FileSizeOf(base + ".OX2"),
                                 *vx::FileSizeOf(base + ".OP2"), *vx::FileSizeOf(base + ".GP2")};
    const std::string plain = base + "_plain";
    for (auto _ : state) {
        std::size_t at = 0;
        for (int k = 0; k < 4; ++k) {
            const std::string name = plain + kExtensions[k];
            std::FILE* f = std::fopen((name + ".tmp").c_str(), "wb");
            std::fwrite(buffer.data() + at, 1, sizes[k], f);
            std::fflush(f);
            ::fsync(fileno(f));
            std::fclose(f);
            ::link(name.c_str(), (name + "~").c_str());
            std::rename((name + ".tmp").c_str(), name.c_str());
            at += sizes[k];
        }
        vx::SyncFolderOf(plain);
        state.PauseTiming();
        for (int k = 0; k < 4; ++k)
            std::remove((plain + kExtensions[k] + "~").c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Peak resident memory added by holding an open 100 000-measurement set.
// Runs first so the other benchmarks have not raised the peak yet.
void BM_OpenPeakMemory(benchmark::State& state) {
    const std::string& base = BenchBase();
    const long before = PeakKilobytes();
    long added = 0;
    for (auto _ : state) {
        vx::Session s;
        s.Store.FileBase = base;
        vx::OpenFileSet(s);
        added = PeakKilobytes() - before;
    }
    state.counters["peak_added_MB"] = static_cast<double>(added) / 1024.0;
}

}  // namespace

BENCHMARK(BM_OpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFileSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFileSetFreshSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFileSet)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
