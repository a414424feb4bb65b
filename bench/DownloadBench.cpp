// Parsing a 100 000-measurement memory dump into the store, as the receive
// pump feeds it (4 KiB at a time), beside the time the same bytes take on a
// 115 200-baud line and two baselines measured in the same run: splitting
// the text into lines, and strtod over every number in it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "link/Download.h"
#include "link/PipeTransport.h"
#include "sim/InstrumentMemory.h"
#include "sim/MemoryDump.h"
#include "sim/SampleSet.h"

namespace {

// Every allocation of the process, to see whether a line costs one.
std::size_t gAllocations = 0;

}  // namespace

// Not inlined: the compiler would otherwise pair the inlined free with a
// new-expression and call it a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr std::size_t kChunk = 4096;
constexpr double kLineBaud = 115200.0;

struct Dump {
    std::string text;
    std::size_t lines = 0;
    Dump() {
        vx::sim::SampleSpec spec;
        spec.casts = 200;
        spec.recordsPerCast = 500;
        spec.channelFlags = 0xF | 0x20 | 0x80;  // S C T D, oxygen, turbidity
        const vx::sim::InstrumentMemory memory =
            vx::sim::MemoryFromSample(vx::sim::SynthesizeCasts(spec));
        for (const std::string& l : vx::sim::DumpLines(memory)) {
            text += l;
            text += "\r\n";
            ++lines;
        }
    }
};

const Dump& Shared() {
    static const Dump d;
    return d;
}

// What the download needs around it; nothing is opened or sent.
struct Parser {
    vx::PipeFactory pipes;
    vx::VirtualWaiter waiter;
    vx::InstrumentPort comm{pipes, waiter, waiter.WallClock()};
    vx::InstrumentDialogue dialogue{comm, waiter, waiter.WallClock()};
    vx::Session session;
    vx::DownloadUi ui;
    vx::Download download{session, dialogue, comm, waiter, ui};

    vx::DownloadOutcome Parse(std::string_view text) {
        vx::DownloadRequest r;
        r.Fed = true;
        r.Save = false;
        r.Silent = true;
        download.Start(r);
        for (std::size_t at = 0; at < text.size(); at += kChunk)
            download.Chars(text.substr(at, kChunk));
        return download.Outcome();
    }
};

void Rates(benchmark::State& state, const Dump& d) {
    using benchmark::Counter;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
    state.counters["lines_per_s"] =
        Counter(static_cast<double>(d.lines), Counter::kIsIterationInvariantRate);
    // Seconds of a 115 200-baud line per second of work: how many times
    // faster than the line the work is.
    state.counters["x_line_115200"] = Counter(static_cast<double>(d.text.size()) * 10.0 / kLineBaud,
                                              Counter::kIsIterationInvariantRate);
}

void BM_DownloadParse(benchmark::State& state) {
    const Dump& d = Shared();
    Parser p;
    const vx::DownloadOutcome first = p.Parse(d.text);  // the store's blocks are in place from here
    if (!first.Finished || first.Records != 100000 || first.Error) {
        state.SkipWithError("the dump did not parse into 100 000 measurements");
        return;
    }
    const std::size_t before = gAllocations;
    for (auto _ : state) {
        const vx::DownloadOutcome o = p.Parse(d.text);
        benchmark::DoNotOptimize(o.Records);
    }
    Rates(state, d);
    state.counters["allocs_per_line"] =
        static_cast<double>(gAllocations - before) /
        (static_cast<double>(state.iterations()) * static_cast<double>(d.lines));
}

void BM_SplitLinesBaseline(benchmark::State& state) {
    const Dump& d = Shared();
    for (auto _ : state) {
        std::size_t lines = 0, longest = 0;
        const char* p = d.text.data();
        const char* end = p + d.text.size();
        while (p < end) {
            const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            const char* e = nl ? static_cast<const char*>(nl) : end;
            longest = std::max(longest, static_cast<std::size_t>(e - p));
            ++lines;
            p = e + 1;
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(longest);
    }
    Rates(state, d);
}

void BM_StrtodBaseline(benchmark::State& state) {
    const Dump& d = Shared();
    for (auto _ : state) {
        double sum = 0;
        const char* p = d.text.c_str();
        while (*p) {
            if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
                char* after = nullptr;
                sum += std::strtod(p, &after);
                p = after > p ? after : p + 1;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    Rates(state, d);
}

}  // namespace

BENCHMARK(BM_SplitLinesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrtodBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
