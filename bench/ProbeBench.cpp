// The port probe on four pseudo-terminals where nothing answers, so that
// every port goes through all 16 attempts (8 speeds, 2 parities): the four
// probed at once, each on its own thread, against the same four probed one
// after another. The ratio of the two is the gain of probing in parallel;
// the nominal time, 16 attempts times the time per attempt, shows what the
// steps between attempts add.
#include <benchmark/benchmark.h>

#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "link/SerialProbe.h"

namespace {

constexpr int kPorts = 4;

// Four pseudo-terminals; their far ends are held open and never answer.
struct SilentPorts {
    SilentPorts() {
        for (int i = 0; i < kPorts; ++i) {
            int master = -1, slave = -1;
            char name[256] = {};
            if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
                continue;
            fds.push_back(master);
            fds.push_back(slave);
            ports.push_back({101 + i, name});
        }
    }
    ~SilentPorts() {
        for (const int fd : fds)
            close(fd);
    }
    std::vector<int> fds;
    std::vector<vx::PortEntry> ports;
};

vx::ProbeSetup Setup(const benchmark::State& state) {
    vx::ProbeSetup setup;
    setup.MsPerAttempt = state.range(0);
    return setup;
}

// Attempts made, checked: every port must have been through its 16.
void Report(benchmark::State& state, int unknown, int iterations) {
    state.counters["ports"] = kPorts;
    state.counters["attempts_per_port"] = 16;
    state.counters["ms_per_attempt"] = static_cast<double>(state.range(0));
    state.counters["nominal_s"] = kPorts * 16 * static_cast<double>(state.range(0)) / 1000.0;
    if (unknown != kPorts * iterations)
        state.SkipWithError("a silent port was not reported Unknown");
}

void BM_ProbeFourPortsAtOnce(benchmark::State& state) {
    SilentPorts silent;
    if (silent.ports.size() != kPorts) {
        state.SkipWithError("no pseudo-terminals");
        return;
    }
    int unknown = 0, iterations = 0;
    for (auto _ : state) {
        for (const auto& r : vx::ProbePorts(silent.ports, Setup(state)))
            unknown += r.Kind == vx::ProbeKind::Unknown;
        ++iterations;
    }
    Report(state, unknown, iterations);
}

void BM_ProbeFourPortsOneAfterAnother(benchmark::State& state) {
    SilentPorts silent;
    if (silent.ports.size() != kPorts) {
        state.SkipWithError("no pseudo-terminals");
        return;
    }
    int unknown = 0, iterations = 0;
    for (auto _ : state) {
        for (const vx::PortEntry& port : silent.ports)
            for (const auto& r : vx::ProbePorts({port}, Setup(state)))
                unknown += r.Kind == vx::ProbeKind::Unknown;
        ++iterations;
    }
    Report(state, unknown, iterations);
}

// Time per attempt in milliseconds: short ones show the cost of the steps
// between attempts (closing, reopening, 20-ms work steps); the dialog's
// 3 s would make a run of minutes.
BENCHMARK(BM_ProbeFourPortsAtOnce)
    ->Arg(100)
    ->Arg(250)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeFourPortsOneAfterAnother)
    ->Arg(100)
    ->Arg(250)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
