// Painting the list of a 100 000-record CTD file (salinity, conductivity,
// temperature, depth, oxygen, positions shown): one 1280 x 800 screen into
// an image, and paging through the file. The baseline fills the same image
// with the frame and one fixed string per row, as many rows as a page has.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <cstdlib>

#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "views/ListView.h"

namespace {

struct Fixture {
    vx::Session s;
    vx::ChannelCatalogue cat;
    vx::ViewState state;
    std::unique_ptr<vx::ListView> view;
    QImage image{1280, 800, QImage::Format_ARGB32_Premultiplied};

    Fixture() {
        vx::sim::SampleSpec spec;
        spec.casts = 200;
        spec.recordsPerCast = 500;
        spec.channelFlags = 0xF | 0x20;
        vx::sim::LoadIntoSession(vx::sim::SynthesizeCasts(spec), s);
        s.Store.FileBase = "BIG";
        s.Store.MutableFlags().HasPositions = true;
        s.Settings.GpsDisplay = true;
        s.Settings.DepthType = 1;
        cat.SelectEntries(s);
        vx::SelectWholeSeries(s, 100);
        view = std::make_unique<vx::ListView>(s, cat, state);
        view->resize(image.size());
        view->show();
        view->Refresh();
    }
    void Render() { view->render(&image); }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_FixedTextBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    const int rows = f.view->RowsPerPage();
    const QString line = QStringLiteral(
        "100  50000  35.12  42.91  12.345  95.20  8.12  26.952  123.4567  14.May-26  08:12:34  "
        "59° 03.0000' N  10° 05.0000' E");
    const int rowHeight = f.view->RowHeight();
    for (auto _ : state) {
        QPainter p(&f.image);
        p.fillRect(f.image.rect(), Qt::white);
        p.setFont(f.view->font());
        for (int r = 0; r < rows; ++r)
            p.drawText(4, 40 + r * rowHeight, line);
    }
    state.counters["rows"] = rows;
}

void BM_PaintOneScreen(benchmark::State& state) {
    Fixture& f = Shared();
    f.view->ScrollBar()->setValue(50000);
    for (auto _ : state)
        f.Render();
    state.counters["rows"] = f.view->RowsPerPage();
}

// The row texts of the same page without painting them.
void BM_FormatOnePage(benchmark::State& state) {
    Fixture& f = Shared();
    vx::ListRows rows(f.s, f.cat);
    rows.Rebuild(f.state);
    vx::ListRow row;
    const int perPage = f.view->RowsPerPage();
    for (auto _ : state) {
        rows.StartPage(50000);
        for (int r = 0; r < perPage && rows.Next(row); ++r)
            benchmark::DoNotOptimize(row.Cells.data());
    }
}

// One iteration: the next page (Page Down) and its paint, through the whole file.
void BM_ScrollPageByPage(benchmark::State& state) {
    Fixture& f = Shared();
    QScrollBar& bar = *f.view->ScrollBar();
    bar.setValue(0);
    for (auto _ : state) {
        if (bar.value() == bar.maximum())
            bar.setValue(0);
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        f.Render();
    }
}

}  // namespace

BENCHMARK(BM_FixedTextBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageByPage)->Unit(benchmark::kMillisecond);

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
