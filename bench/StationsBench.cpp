// Station monitoring: the scheduler's step with 200 stations, parsing a T55
// page and a QMS2 dump, and an FTP listing of 10 000 files compared with the
// local folder. Each beside a baseline of the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "link/Waiter.h"
#include "sim/StationSim.h"
#include "stations/FtpMirror.h"
#include "stations/StationPages.h"
#include "stations/StationReader.h"

namespace {

// This is a fixed time given to the simulator and the listing parser, so every run parses
// identical text.
constexpr vx::TDateTime kNow = 45658.5;

// Answers every request at once with the simulator's reply.
class InstantFetcher final : public vx::PageFetcher {
  public:
    // The fetcher keeps a reference to the clock, so the clock must outlive it. Done() is always
    // true, so the reader can take the reply in the same step that requested it.
    explicit InstantFetcher(const vx::Clock& clock) : clock_(clock) {}
    void Request(const std::string&, const std::string&, const std::string&,
                 const std::string& path) override {
        pending_ = true;
        response_.Connected = true;
        // Only the path is used. It is wrapped into a GET request line, and the simulator answers
        // as of the clock's current time.
        response_.Text = sim_.HttpReply("GET /" + path + " HTTP/1.1\r\n\r\n", clock_.Now());
    }
    bool Pending() const override { return pending_; }
    bool Done() const override { return true; }
    // Take() clears the pending flag, so each reply is handed over once.
    vx::PageResponse Take() override {
        pending_ = false;
        return response_;
    }

  private:
    const vx::Clock& clock_;
    vx::sim::StationSim sim_{{}};
    bool pending_ = false;
    vx::PageResponse response_;
};

// Any earlier folder of that name is removed first, so files from a previous run are not already
// present. The returned path has no trailing slash, which callers add.
std::string TempFolder(const std::string& name) {
    const std::string dir =
        std::filesystem::temp_directory_path().string() + "/vx800-bench-" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// One scheduler step a second with `n` stations of which none is due: the
// cost of watching them.
void SchedulerIdleStep(benchmark::State& state) {
    vx::VirtualClock clock;
    InstantFetcher fetcher(clock);
    vx::NoAlertRules rules;
    vx::StationReader reader(clock, fetcher, nullptr, rules);
    const std::string folder = TempFolder("idle");
    for (int i = 0; i < state.range(0); ++i) {
        vx::StationEntry e;
        e.S.Name = "S" + std::to_string(i);
        e.S.Active = true;
        e.S.Host = "h";
        e.S.Folder = folder + "/";
        // NextRead is put one past kNow for every station, and the idle test counts on no station
        // becoming due.
        e.S.NextRead = kNow + 1;
        reader.Table().push_back(e);
    }
    for (auto _ : state) {
        // An advance of 1000 per iteration is the one second between steps that the label reports.
        clock.Advance(1000);
        reader.Step();
    }
    state.SetLabel(std::to_string(state.range(0)) + " stations, one step a second");
}
// Running with 1 and with 200 stations separates the fixed cost of a step from the cost per
// station.
BENCHMARK(SchedulerIdleStep)->Arg(1)->Arg(200);

// A round of reads: every one of `n` stations due, read page by page with
// its samples appended to its files (one step per page).
void SchedulerReadRound(benchmark::State& state) {
    vx::VirtualClock clock;
    InstantFetcher fetcher(clock);
    vx::NoAlertRules rules;
    vx::StationReader reader(clock, fetcher, nullptr, rules);
    const std::string folder = TempFolder("round");
    for (int i = 0; i < state.range(0); ++i) {
        vx::StationEntry e;
        e.S.Name = "S" + std::to_string(i);
        e.S.Prefix = e.S.Name;
        e.S.Active = true;
        e.S.Host = "h";
        e.S.Interval = 10;
        e.S.Folder = folder + "/";
        reader.Table().push_back(e);
    }
    for (auto _ : state) {
        // Each iteration makes every station due again at the current time, so each round reads
        // all of them.
        for (auto& e : reader.Table())
            e.S.NextRead = clock.Now();
        // Five steps are allowed for each station. For example, 200 stations give 1000 steps per
        // iteration.
        for (int step = 0; step < 5 * state.range(0); ++step)
            reader.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("stations read per second of CPU");
}
BENCHMARK(SchedulerReadRound)->Arg(200)->Unit(benchmark::kMillisecond);

// kBuoy is a QMS2 station with 400 records a profile, built by a lambda that is called at once.
const vx::sim::StationSim kT55({});
const vx::sim::StationSim kBuoy([] {
    vx::sim::StationSimOptions o;
    o.Kind = vx::sim::StationKind::QMS2;
    o.RecordsPerProfile = 400;
    return o;
}());

void T55PageParse(benchmark::State& state) {
    const std::string page = kT55.HttpReply("GET /data.htm HTTP/1.1\r\n\r\n", kNow);
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::ParseT55Page(page));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(page.size()));
}
BENCHMARK(T55PageParse);

// This times splitting alone. Subtracting it from T55PageParse leaves the cost of parsing beyond
// the split.
void T55PageSplitOnly(benchmark::State& state) {
    const std::string page = kT55.HttpReply("GET /data.htm HTTP/1.1\r\n\r\n", kNow);
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::SplitReply(page));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(page.size()));
}
BENCHMARK(T55PageSplitOnly);

void QmsDumpParse(benchmark::State& state) {
    const std::string dump = kBuoy.HttpReply("GET /dump.htm HTTP/1.1\r\n\r\n", kNow);
    for (auto _ : state) {
        // The dump is split, each body line is cleaned, and only then is the time-interval parse
        // run on the cleaned lines.
        const vx::ReplyLines r = vx::SplitReply(dump);
        std::vector<std::string> body;
        body.reserve(r.Body.size());
        for (const std::string& l : r.Body)
            body.push_back(vx::CleanLine(l));
        benchmark::DoNotOptimize(vx::ParseQmsTimeInt(body));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(dump.size()));
}
BENCHMARK(QmsDumpParse);

void QmsDumpSplitOnly(benchmark::State& state) {
    const std::string dump = kBuoy.HttpReply("GET /dump.htm HTTP/1.1\r\n\r\n", kNow);
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::SplitReply(dump));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(dump.size()));
}
BENCHMARK(QmsDumpSplitOnly);

// A server folder of 10 000 files, all of them already here.
class ListingClient final : public vx::FtpClient {
  public:
    // listing_ is a reference, so the string passed in must outlive the client. Here it lives for
    // the whole benchmark.
    explicit ListingClient(const std::string& listing) : listing_(listing) {}
    bool Connect(const std::string&, const std::string&, const std::string&) override {
        return true;
    }
    // Only "/" returns the listing, and every other folder lists empty, so the walk covers just
    // the root's 10 000 entries.
    std::optional<std::string> List(const std::string& dir, const std::string&) override {
        return dir == "/" ? listing_ : std::string();
    }
    // Every fetch fails, so the check below treats any fetch at all as an error.
    FetchEnd Fetch(const std::string&, const std::string&, std::uint64_t) override {
        return FetchEnd::Failed;
    }
    void Disconnect() override {}
    std::string LastError() const override { return {}; }

  private:
    const std::string& listing_;
};

std::string TenThousandFiles(const std::string& localRoot) {
    std::string listing;
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        // For example, i = 2850 gives 1+2850/2800 = 2 and 1+28%28 = 1, so the name is
        // "250201_2850.txt". Names stay unique because they end in i itself.
        std::snprintf(name, sizeof name, "25%02d%02d_%04d.txt", 1 + i / 2800, 1 + i / 100 % 28,
                      i % 10000);
        listing += "-rw-r--r--   1 ole ole 2724 Jan 01 12:00 " + std::string(name) + "\r\n";
        // With an empty root only the listing is built, which is what the parse-only benchmark
        // needs.
        if (!localRoot.empty()) {
            // The local folder is "20" plus the first four characters of the name, so
            // "250201_2850.txt" goes into "<root>/202502".
            const std::string folder = localRoot + "/20" + std::string(name).substr(0, 4);
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/" + name) << "x";
        }
    }
    return listing;
}

void FtpListingAgainstFolder(benchmark::State& state) {
    const std::string root = TempFolder("ftp");
    const std::string listing = TenThousandFiles(root);
    vx::MirrorJob job;
    job.Type = vx::StationType::QMS2;
    job.Root = root;
    // The stop flag is never set, so the walk always runs to its end.
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        ListingClient client(listing);
        const vx::MirrorOutcome o = vx::RunMirror(client, job, kNow, stop);
        // The run is valid only when Result is 1 and nothing was fetched. Anything else marks the
        // benchmark as failed.
        if (o.Result != 1 || o.Fetched != 0)
            state.SkipWithError("the walk fetched or failed");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetLabel("10 000 files listed, all found here");
}
BENCHMARK(FtpListingAgainstFolder)->Unit(benchmark::kMillisecond);

void FtpListingParseOnly(benchmark::State& state) {
    // This builds the same listing with no local files and times the parse alone against
    // FtpListingAgainstFolder.
    const std::string listing = TenThousandFiles({});
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::ParseListing(listing, kNow));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FtpListingParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
