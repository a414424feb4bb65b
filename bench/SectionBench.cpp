// A section of 50 casts of 500 one-metre bins each: the gridding and level
// planning, the drawing into a 1280 x 800 picture, and both together,
// beside drawing the same casts as curves of a depth graph in the same run:
// 50 curves of 500 points on one QCustomPlot chart of the same size (what
// an overlay of the casts draws), and the graph page's depth graph built
// and drawn for each of the 50 casts in turn. Reading the casts (opening
// the set, detection and binning of each) is timed on its own.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "TempFileSet.h"
#include "charts/GraphPage.h"
#include "charts/SectionChart.h"
#include "graphs/GraphBuilder.h"
#include "graphs/SectionPlan.h"
#include "seawater/SelectionOps.h"
#include "support/CastGenerator.h"

namespace {

constexpr int kCasts = 50;
constexpr double kBottom = 500;  // dbar: about 500 one-metre depth bins
const QSize kPicture(1280, 800);

std::vector<vx::test::GeneratedCast> Casts() {
    std::vector<vx::test::GeneratedCast> casts;
    int next = 1;
    for (int k = 0; k < kCasts; ++k) {
        vx::test::CastRecipe r;
        r.Bottom = kBottom - 2 * (k % 10);
        r.DescentRate = 1.0;
        r.AscentRate = 2.0;
        r.LoopAt = 0;
        r.SoakSeconds = 20;
        r.Seed = static_cast<unsigned>(k + 1);
        const double surface = 8 + 0.1 * k;
        r.Temperature = [surface](double p) { return surface - 6 * p / (p + 100); };
        casts.push_back(vx::test::GenerateCast(r, next));
        next += static_cast<int>(casts.back().Samples.size());
    }
    return casts;
}

struct Fixture {
    vx::bench::TempFileSet set{"LINE", [](const std::string& base) {
                                   std::vector<vx::test::CastPlace> places;
                                   for (int k = 0; k < kCasts; ++k)
                                       places.push_back({60.0 + 0.02 * k, 5.0 + 0.03 * k});
                                   const std::vector<vx::test::GeneratedCast> casts = Casts();
                                   int samples = 0;
                                   for (const vx::test::GeneratedCast& c : casts)
                                       samples += static_cast<int>(c.Samples.size());
                                   return vx::test::WriteCastsAt(base, casts, places) ? samples : 0;
                               }};
    std::vector<vx::SectionSeries> series;
    vx::SectionData data;
    vx::SectionPlan plan;
    Fixture() {
        for (int k = 1; k <= kCasts; ++k)
            series.push_back({set.Base(), k});
        vx::Session like;
        data = vx::LoadSection(like, series, {});
        std::string error;
        if (!data.Ok || !vx::PlanSection(data, 1.0, {}, plan, error))
            std::abort();
    }
    std::size_t Bins() const {
        std::size_t n = 0;
        for (const vx::SectionCast& c : data.Casts)
            n += c.Profile.Depth.size();
        return n;
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void Paint(const vx::SectionPlan& plan) {
    QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    vx::PaintSection(p, QRectF(QPointF(0, 0), QSizeF(kPicture)), plan);
}

void BM_SectionRead(benchmark::State& state) {
    Fixture& f = Shared();
    vx::Session like;
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::LoadSection(like, f.series, {}));
    state.counters["bins"] = static_cast<double>(f.Bins());
}

void BM_SectionGrid(benchmark::State& state) {
    Fixture& f = Shared();
    vx::SectionPlan plan;
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::PlanSection(f.data, 1.0, {}, plan, error));
    state.counters["cells"] = static_cast<double>(plan.Grid.Values.size());
}

void BM_SectionDraw(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        Paint(f.plan);
}

void BM_SectionGridAndDraw(benchmark::State& state) {
    Fixture& f = Shared();
    vx::SectionPlan plan;
    std::string error;
    for (auto _ : state) {
        vx::PlanSection(f.data, 1.0, {}, plan, error);
        Paint(plan);
    }
}

// The casts as 50 curves (temperature against depth) on one chart.
void BM_OverlayCurvesBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    QCustomPlot plot;
    plot.resize(kPicture);
    plot.yAxis->setRangeReversed(true);
    int points = 0;
    for (const vx::SectionCast& c : f.data.Casts) {
        auto* curve = new QCPCurve(plot.xAxis, plot.yAxis);
        QVector<double> x, y;
        for (std::size_t i = 0; i < c.Profile.Depth.size(); ++i) {
            x << c.Profile.Value[i];
            y << c.Profile.Depth[i];
        }
        points += static_cast<int>(x.size());
        curve->setData(x, y);
    }
    plot.rescaleAxes();
    plot.show();
    for (auto _ : state) {
        plot.replot(QCustomPlot::rpImmediateRefresh);
        benchmark::DoNotOptimize(plot.toPixmap());
    }
    state.counters["points"] = points;
}

// The graph page's depth graph (salinity and temperature) of each cast in
// turn, each a series of as many measurements as the cast has bins.
void BM_DepthGraphPerCastBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<vx::test::GeneratedCast> casts;
    int next = 1;
    for (const vx::SectionCast& c : f.data.Casts) {
        casts.push_back(vx::test::CastOfPressures(c.Profile.Depth, {}, next));
        next += static_cast<int>(c.Profile.Depth.size());
    }
    vx::Session s;
    vx::test::StoreCasts(s, casts);
    s.Store.FileBase = "LINE";
    vx::ChannelCatalogue cat;
    cat.SelectEntries(s);
    s.Sel.MaskShallow = false;
    vx::GraphPage page;
    page.resize(kPicture);
    page.show();
    const vx::GraphState depth{vx::GraphMode::Depth, vx::GraphKind::SalinityTemperature};
    for (auto _ : state)
        for (int k = 1; k <= kCasts; ++k) {
            vx::SelectWholeSeries(s, k);
            vx::ComputeSelectionStats(s);
            page.Build(s, cat, depth, vx::AutomaticRanges(s), vx::kDefaultStdDepths,
                       vx::DefaultColours());
        }
}

}  // namespace

BENCHMARK(BM_SectionRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionGridAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayCurvesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepthGraphPerCastBaseline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
