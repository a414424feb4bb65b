// Per-call cost of the seawater equations over 100 000 varied inputs (one
// store's worth of measurements), beside a baseline that only sums the
// inputs, so that the figures can be read as multiples of a memory pass.
// The conductivity functions of GSW-C run on the same inputs when
// python3-gsw is installed.
//
// --dump_inputs=FILE writes the inputs (S, T, P, C: four arrays of 100 000
// little-endian doubles) for bench/gsw_per_element.py and exits.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "GswC.h"
#include "equations/Equations.h"
#include "equations/Pss78.h"

namespace {

// One store's worth of measurements; every benchmark makes kCount calls per iteration.
constexpr std::size_t kCount = 100000;

// Parallel columns: index i of each is one input set.
struct Inputs {
    std::vector<double> s, t, p, c, latitude, air;
};

// S 0..42, T -2..35, P 0..10000 dbar, with conductivities derived from them
// so that the salinity benchmark sees realistic ratios.
const Inputs& TheInputs() {
    // Built once, on first use; the fixed seed gives the same inputs on every run, so timings and
    // dumped files are comparable across runs.
    static const Inputs inputs = [] {
        Inputs in;
        std::mt19937_64 rng(20240611);
        std::uniform_real_distribution<double> s(0.0, 42.0), t(-2.0, 35.0), p(0.0, 10000.0),
            lat(-90.0, 90.0), air(720.0, 790.0);
        for (std::size_t i = 0; i < kCount; ++i) {
            in.s.push_back(s(rng));
            in.t.push_back(t(rng));
            in.p.push_back(p(rng));
            in.latitude.push_back(lat(rng));
            in.air.push_back(air(rng));
            // Each conductivity is computed from that row's S, T and P, so converting it back
            // should give a salinity inside 0..42.
            in.c.push_back(vx::ConductivityFromSalinity(in.s.back(), in.t.back(), in.p.back()));
        }
        return in;
    }();
    return inputs;
}

// Sums f over every input so DoNotOptimize on the sum keeps all calls live; items are calls, so
// items per second is calls per second.
template <typename F>
void RunOverInputs(benchmark::State& state, F f) {
    const Inputs& in = TheInputs();
    for (auto _ : state) {
        double sum = 0.0;
        for (std::size_t i = 0; i < kCount; ++i)
            sum += f(in, i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kCount));
}

// Three loads and two adds per row, the cost the equation figures are read against.
void BM_Baseline_SumInputs(benchmark::State& state) {
    RunOverInputs(state,
                  [](const Inputs& in, std::size_t i) { return in.s[i] + in.t[i] + in.p[i]; });
}

void BM_SalinityFromConductivity(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::SalinityFromConductivity(in.c[i], in.t[i], in.p[i]);
    });
}

void BM_ConductivityFromSalinity(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::ConductivityFromSalinity(in.s[i], in.t[i], in.p[i]);
    });
}

void BM_SoundVelocity(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::SoundVelocity(in.s[i], in.t[i], in.p[i]);
    });
}

void BM_DensitySigmaT(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::DensityAnomaly(in.s[i], in.t[i], in.p[i], vx::DensityFormula::SigmaT);
    });
}

void BM_DensityInSitu(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::DensityAnomaly(in.s[i], in.t[i], in.p[i], vx::DensityFormula::InSitu);
    });
}

void BM_Gravity(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::Gravity(in.latitude[i], in.p[i]);
    });
}

void BM_UnescoDepth(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::UnescoDepth(in.latitude[i], in.p[i]);
    });
}

void BM_OxygenSolubilityMgPerL(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::OxygenSolubility(in.s[i], in.t[i], in.air[i], in.p[i], vx::OxygenUnit::MgPerL);
    });
}

// The per-kilogram unit adds an in-situ density.
void BM_OxygenSolubilityUmolPerKg(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::OxygenSolubility(in.s[i], in.t[i], in.air[i], in.p[i],
                                    vx::OxygenUnit::UmolPerKg);
    });
}

// Called through the pointer loaded at run time; main registers this only when LoadGswC reported
// no problem, so the pointer is set.
void BM_GswC_SP_from_C(benchmark::State& state) {
    const auto spFromC = vx::bench::LoadGswC().spFromC;
    RunOverInputs(state, [spFromC](const Inputs& in, std::size_t i) {
        return spFromC(in.c[i], in.t[i], in.p[i]);
    });
}

void BM_GswC_C_from_SP(benchmark::State& state) {
    const auto cFromSp = vx::bench::LoadGswC().cFromSp;
    RunOverInputs(state, [cFromSp](const Inputs& in, std::size_t i) {
        return cFromSp(in.s[i], in.t[i], in.p[i]);
    });
}

// Writes S, T, P and C in that order as the raw doubles in memory; latitude and air are not
// written. Once a write comes up short, the && skips the remaining columns, and the file is closed
// either way; false on a failed open, write or close.
bool DumpInputs(const char* path) {
    const Inputs& in = TheInputs();
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    for (const std::vector<double>* column : {&in.s, &in.t, &in.p, &in.c}) {
        ok = ok &&
             std::fwrite(column->data(), sizeof(double), column->size(), file) == column->size();
    }
    return std::fclose(file) == 0 && ok;
}

}  // namespace

// Registered statically; the GSW-C comparisons are registered in main only when the library loads.
BENCHMARK(BM_Baseline_SumInputs);
BENCHMARK(BM_SalinityFromConductivity);
BENCHMARK(BM_ConductivityFromSalinity);
BENCHMARK(BM_SoundVelocity);
BENCHMARK(BM_DensitySigmaT);
BENCHMARK(BM_DensityInSitu);
BENCHMARK(BM_Gravity);
BENCHMARK(BM_UnescoDepth);
BENCHMARK(BM_OxygenSolubilityMgPerL);
BENCHMARK(BM_OxygenSolubilityUmolPerKg);

// The dump flag is looked for before benchmark::Initialize, which would otherwise report it as
// unrecognised; the first argument with the prefix wins and nothing is benchmarked.
int main(int argc, char** argv) {
    constexpr const char* kDump = "--dump_inputs=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kDump, std::strlen(kDump)) == 0) {
            return DumpInputs(argv[i] + std::strlen(kDump)) ? 0 : 1;
        }
    }
    // Loading here, before any benchmark runs, keeps the dlopen cost out of the timings and
    // decides which comparisons exist.
    const vx::bench::GswC& gsw = vx::bench::LoadGswC();
    if (gsw.problem == nullptr) {
        benchmark::RegisterBenchmark("BM_GswC_SP_from_C", BM_GswC_SP_from_C);
        benchmark::RegisterBenchmark("BM_GswC_C_from_SP", BM_GswC_C_from_SP);
    } else {
        std::fprintf(stderr, "GSW-C comparison left out: %s\n", gsw.problem);
    }
    benchmark::Initialize(&argc, argv);
    // Arguments the library did not consume end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
