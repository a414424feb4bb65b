// Drawing the graph page for a 100 000-measurement down-cast: the depth
// graph and the time graph built and drawn (model, two charts, axis
// rounding), a redraw alone, and one zoom step of both charts. Charts are
// 1280 x 400 each and draw into their offscreen buffers. The baseline
// replots a plain QCustomPlot holding the same 100 000 points, without our
// axes, titles and rounding.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "charts/GraphPage.h"
#include "charts/ChartPlot.h"
#include "graphs/GraphBuilder.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"

namespace {

constexpr int kRecords = 100000;
constexpr vx::GraphState kDepth{vx::GraphMode::Depth, vx::GraphKind::SalinityTemperature};
constexpr vx::GraphState kTime{vx::GraphMode::Time, vx::GraphKind::SalinityTemperature};

struct Fixture {
    vx::Session s;
    vx::ChannelCatalogue cat;
    vx::RangeValues ranges;
    std::unique_ptr<vx::GraphPage> page;
    vx::Graph depthModel, timeModel;

    Fixture() {
        vx::sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = kRecords;
        vx::sim::LoadIntoSession(vx::sim::SynthesizeCasts(spec), s);
        // One long down-cast: every measurement deeper than the one before,
        // so that the depth graph draws all of them.
        for (int i = 0; i < s.Store.Count(); ++i)
            s.Store.RecordAt(i).Pressure = 0.5 + 0.002 * i;
        s.Store.FileBase = "BIG";
        cat.SelectEntries(s);
        s.Sel.MaskShallow = false;
        vx::SelectWholeSeries(s, 1);
        vx::ComputeSelectionStats(s);
        ranges = vx::AutomaticRanges(s);
        page = std::make_unique<vx::GraphPage>();
        page->resize(1280, 800);
        page->show();
        depthModel = Build(kDepth);
        timeModel = Build(kTime);
    }
    vx::Graph Build(vx::GraphState state) {
        return vx::BuildGraph(s, cat, state, ranges, vx::kDefaultStdDepths);
    }
    void BuildPage(vx::GraphState state) {
        page->Build(s, cat, state, ranges, vx::kDefaultStdDepths, vx::DefaultColours());
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// A plain QCustomPlot of one chart's size with the model's points.
void Baseline(benchmark::State& state, bool time) {
    Fixture& f = Shared();
    const vx::PointSeries& pts = time ? f.timeModel.Upper : f.depthModel.Upper;
    QCustomPlot plot;
    plot.resize(1280, 400);
    plot.show();
    if (time) {
        QCPGraph* g = plot.addGraph();
        g->setData(QVector<double>(pts.X.begin(), pts.X.end()),
                   QVector<double>(pts.Y.begin(), pts.Y.end()), true);
    } else {
        auto* c = new QCPCurve(plot.xAxis, plot.yAxis);
        c->setData(QVector<double>(pts.X.begin(), pts.X.end()),
                   QVector<double>(pts.Y.begin(), pts.Y.end()));
    }
    plot.rescaleAxes();
    for (auto _ : state)
        plot.replot(QCustomPlot::rpQueuedRefresh);
    state.counters["points"] = static_cast<double>(pts.Size());
}

void BM_PlainReplotTimeBaseline(benchmark::State& state) {
    Baseline(state, true);
}
void BM_PlainReplotDepthBaseline(benchmark::State& state) {
    Baseline(state, false);
}

void BuildAndDraw(benchmark::State& state, vx::GraphState graph) {
    Fixture& f = Shared();
    for (auto _ : state)
        f.BuildPage(graph);
    state.counters["points"] = f.page->Upper().Series().Count();
}

void BM_DepthGraphBuildAndDraw(benchmark::State& state) {
    BuildAndDraw(state, kDepth);
}
void BM_TimeGraphBuildAndDraw(benchmark::State& state) {
    BuildAndDraw(state, kTime);
}

// One chart's redraw: x axis, both rounding passes, replot.
void Redraw(benchmark::State& state, vx::GraphState graph) {
    Fixture& f = Shared();
    f.BuildPage(graph);
    for (auto _ : state)
        f.page->Upper().Redraw();
    state.counters["points"] = f.page->Upper().Series().Count();
}

void BM_DepthChartRedraw(benchmark::State& state) {
    Redraw(state, kDepth);
}
void BM_TimeChartRedraw(benchmark::State& state) {
    Redraw(state, kTime);
}

// One zoom step on the time graph: both charts to a new window and drawn.
void BM_TimeGraphZoomStep(benchmark::State& state) {
    Fixture& f = Shared();
    f.BuildPage(kTime);
    double from = 1000;
    for (auto _ : state) {
        f.page->Zoom().Zoom(from, from + 40000, 0, 0);
        from = from > 30000 ? 1000 : from + 5000;
    }
}

}  // namespace

BENCHMARK(BM_PlainReplotTimeBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReplotDepthBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeChartRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepthChartRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeGraphBuildAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepthGraphBuildAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeGraphZoomStep)->Unit(benchmark::kMillisecond);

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
