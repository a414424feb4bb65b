// Per-element cost of the TEOS-10 functions beside GSW-C's, on the same
// 100 000 ocean-like inputs in the same run: SA from SP (with the atlas
// interpolation; positions over the whole globe), CT from t and sigma0. A
// baseline sums the inputs. GSW-C is the copy inside python3-gsw's extension
// module (bench/GswC.cpp).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "GswC.h"
#include "seawater/Teos10.h"

namespace {

// Times the TEOS-10 functions and, when they can be loaded, their GSW-C counterparts over one
// shared set of 100 000 random inputs. Each benchmark calls its function once per element and sums
// the results, so the work is kept and the rate is per element. TheInputs builds the inputs once,
// on first use, so every benchmark in the run sees identical values. main registers the GSW-C
// benchmarks only when loading them reported no problem, then hands control to the benchmark
// library.
constexpr std::size_t kCount = 100000;

struct Inputs {
    std::vector<double> sp, sa, t, ct, p, lon, lat;
};

// SP 30..38, t -2..30, p 0..6000 dbar, positions anywhere from 80 S to 85 N.
const Inputs& TheInputs() {
    // A static built by a lambda is made once, on the first call, so only the first benchmark pays
    // for generating the inputs; the fixed seed gives the same inputs on every run.
    static const Inputs inputs = [] {
        Inputs in;
        std::mt19937_64 rng(20261213);
        std::uniform_real_distribution<double> sp(30.0, 38.0), t(-2.0, 30.0), p(0.0, 6000.0),
            lon(-180.0, 180.0), lat(-80.0, 85.0);
        for (std::size_t i = 0; i < kCount; ++i) {
            in.sp.push_back(sp(rng));
            in.t.push_back(t(rng));
            in.p.push_back(p(rng));
            in.lon.push_back(lon(rng));
            in.lat.push_back(lat(rng));
            // SA and CT come from the library's own functions (CT at p = 0), so the CT and sigma0
            // benchmarks get matching pairs.
            in.sa.push_back(vx::teos10::ReferenceSalinity(in.sp.back()));
            in.ct.push_back(vx::teos10::ConservativeTemperature(in.sa.back(), in.t.back(), 0.0));
        }
        return in;
    }();
    return inputs;
}

// Items are iterations times kCount, so 50 iterations report 5 000 000 items; passing the sum to
// DoNotOptimize stops the compiler from dropping the calls.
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

// The cost of loading and adding four inputs per element, to be set against the function
// benchmarks.
void BM_Baseline_SumInputs(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return in.sp[i] + in.p[i] + in.lon[i] + in.lat[i];
    });
}

void BM_Teos10_SA_from_SP(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::teos10::AbsoluteSalinity(in.sp[i], in.p[i], in.lon[i], in.lat[i]);
    });
}

void BM_Teos10_CT_from_t(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::teos10::ConservativeTemperature(in.sa[i], in.t[i], in.p[i]);
    });
}

void BM_Teos10_Sigma0(benchmark::State& state) {
    RunOverInputs(state, [](const Inputs& in, std::size_t i) {
        return vx::teos10::Sigma0(in.sa[i], in.ct[i]);
    });
}

void BM_GswC_SA_from_SP(benchmark::State& state) {
    // The function pointer is fetched before the timed loop and captured by the lambda, so the
    // loop times only the calls.
    const auto f = vx::bench::LoadGswC().saFromSp;
    RunOverInputs(state, [f](const Inputs& in, std::size_t i) {
        return f(in.sp[i], in.p[i], in.lon[i], in.lat[i]);
    });
}

void BM_GswC_CT_from_t(benchmark::State& state) {
    const auto f = vx::bench::LoadGswC().ctFromT;
    RunOverInputs(state,
                  [f](const Inputs& in, std::size_t i) { return f(in.sa[i], in.t[i], in.p[i]); });
}

void BM_GswC_Sigma0(benchmark::State& state) {
    const auto f = vx::bench::LoadGswC().sigma0;
    RunOverInputs(state, [f](const Inputs& in, std::size_t i) { return f(in.sa[i], in.ct[i]); });
}

}  // namespace

BENCHMARK(BM_Baseline_SumInputs);
BENCHMARK(BM_Teos10_SA_from_SP);
BENCHMARK(BM_Teos10_CT_from_t);
BENCHMARK(BM_Teos10_Sigma0);

int main(int argc, char** argv) {
    const vx::bench::GswC& gsw = vx::bench::LoadGswC();
    // Registered at run time, before Initialize, so command-line filters also apply to them;
    // without GSW-C the reason goes to stderr and the run continues with the other benchmarks.
    if (gsw.problem == nullptr) {
        benchmark::RegisterBenchmark("BM_GswC_SA_from_SP", BM_GswC_SA_from_SP);
        benchmark::RegisterBenchmark("BM_GswC_CT_from_t", BM_GswC_CT_from_t);
        benchmark::RegisterBenchmark("BM_GswC_Sigma0", BM_GswC_Sigma0);
    } else {
        std::fprintf(stderr, "GSW-C comparison left out: %s\n", gsw.problem);
    }
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the run with exit code 1 before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
