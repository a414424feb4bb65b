// The calibration fits: a 20-point thermistor fit (three and four
// coefficients by the minimiser, four by LSQFIT) and the four conductivity
// formulas over 12 points, beside one evaluation of the objective they
// minimise; the counter "evaluations" is the objective evaluations a fit used.
#include <benchmark/benchmark.h>

#include <cmath>

#include "calibration/ConductivityCal.h"
#include "calibration/FitContext.h"
#include "calibration/TemperatureCal.h"

namespace {

using vx::cal::PointTable;

// A thermistor read at 20 bath temperatures from -1.5 to 34.6 degC, the
// references with a few millikelvin of scatter.
PointTable Thermistor(bool four) {
    // The reference temperature in kelvin is the reciprocal of a cubic in l = ln(raw); c is zero
    // for the three-coefficient table, so before the scatter that table fits a three-term model
    // exactly.
    const double a = 1.31e-3, b = 2.93e-4, c = four ? 1.1e-6 : 0, d = 8.5e-8;
    PointTable t;
    for (int i = 0; i < 20; ++i) {
        // Bath temperatures step by 1.9 degC: i = 0 gives -1.5, i = 19 gives 34.6.
        const double temp = -1.5 + 1.9 * i;
        // Bisection on l over [1, 20]; 100 halvings shrink the interval far below double
        // resolution, so lo ends at the l whose cubic gives temp.
        double lo = 1, hi = 20;
        for (int k = 0; k < 100; ++k) {
            // The temperature falls as l rises, so a midpoint that is still too warm becomes the
            // new lo and otherwise the new hi.
            const double l = (lo + hi) / 2;
            (1 / (a + b * l + c * l * l + d * l * l * l) - vx::cal::kKelvin > temp ? lo : hi) = l;
        }
        // The raw value is exp(l); the reference gets up to 3 mK of sinusoidal scatter.
        t.push_back({std::exp(lo), temp + 0.003 * std::sin(7.0 * i)});
    }
    return t;
}

// Counts from 30 000 to 57 500 in steps of 2 500, each with a reference of 1 / (0.012 + 3.9e-14
// n^2.5 + 280/n): n = 30 000 gives 1 / (0.012 + 0.00608 + 0.00933) = 36.5, scaled by 1 plus up to
// 1e-5.
PointTable Cell() {
    PointTable t;
    for (int i = 0; i < 12; ++i) {
        const double n = 30000 + 2500.0 * i;
        t.push_back({n, 1 / (0.012 + 3.9e-14 * std::pow(n, 2.5) + 280 / n) *
                            (1 + 1e-5 * std::sin(3.0 * i))});
    }
    return t;
}

// Times one objective evaluation at the thermistor start coefficients; DoNotOptimize on c each
// iteration keeps the call from being hoisted out of the loop.
void BM_ThermistorObjective(benchmark::State& state) {
    vx::cal::FitContext ctx;
    ctx.Model = vx::cal::kThermistor3;
    ctx.PositiveOnly = false;
    for (const auto& p : Thermistor(false)) {
        ctx.X.push_back(p.Raw);
        ctx.Y.push_back(p.Ref);
    }
    vx::cal::Coefficients c = vx::cal::kThermistorStart;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(ctx.Objective(c, 3));
    }
}

// The counter reports the evaluations of the fit in the last iteration.
void Thermistor(benchmark::State& state, bool four, bool lsqfit) {
    const PointTable table = Thermistor(four);
    vx::cal::TemperatureOptions options;
    options.FourCoefficients = four;
    options.Lsqfit = lsqfit;
    int evaluations = 0;
    for (auto _ : state) {
        const vx::cal::TemperatureResult r = vx::cal::CalcTemperature(table, options);
        evaluations = r.Evaluations;
        benchmark::DoNotOptimize(r.Values);
    }
    state.counters["evaluations"] = evaluations;
}

void BM_ThermistorFit3(benchmark::State& state) {
    Thermistor(state, false, false);
}
void BM_ThermistorFit4(benchmark::State& state) {
    Thermistor(state, true, false);
}
void BM_ThermistorLsqfit4(benchmark::State& state) {
    Thermistor(state, true, true);
}

void BM_ReciprocalObjective(benchmark::State& state) {
    vx::cal::FitContext ctx;
    ctx.Model = vx::cal::kReciprocal;
    for (const auto& p : Cell()) {
        ctx.X.push_back(p.Raw);
        ctx.Y.push_back(p.Ref);
    }
    // Starts near the coefficients Cell was built from (0.012, 3.9e-14, 280), with the fourth
    // zero, and evaluates only three of them.
    vx::cal::Coefficients c = {0.011, 4.2e-14, 300, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(ctx.Objective(c, 3));
    }
}

// Each iteration runs all four formulas, so the time covers all four fits; the counter only
// reports formula index 2.
void BM_ConductivityFourFormulas(benchmark::State& state) {
    const PointTable table = Cell();
    const vx::cal::Coefficients start = {0.011, 4.2e-14, 300, 0};
    int evaluations = 0;
    for (auto _ : state) {
        for (int f = 0; f < 4; ++f) {
            const auto r = vx::cal::CalcConductivity(table, *vx::cal::FormulaFromIndex(f), start);
            if (f == 2)
                evaluations = r.Evaluations;
            benchmark::DoNotOptimize(r.Values);
        }
    }
    state.counters["evaluations"] = evaluations;
}

// The overload without a start argument, beside the fixed start above.
void BM_ReciprocalFromComputedStart(benchmark::State& state) {
    const PointTable table = Cell();
    int evaluations = 0;
    for (auto _ : state) {
        const auto r = vx::cal::CalcConductivity(table, vx::cal::CondFormula::Reciprocal);
        evaluations = r.Evaluations;
        benchmark::DoNotOptimize(r.Values);
    }
    state.counters["evaluations"] = evaluations;
}

}  // namespace

// Objective evaluations report in the default unit; the fits report in microseconds.
BENCHMARK(BM_ThermistorObjective);
BENCHMARK(BM_ThermistorFit3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThermistorFit4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThermistorLsqfit4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReciprocalObjective);
BENCHMARK(BM_ConductivityFourFormulas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReciprocalFromComputedStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
