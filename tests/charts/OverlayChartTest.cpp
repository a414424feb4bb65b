#include <gtest/gtest.h>

#include <QLabel>

#include "ChartFixture.h"
#include "charts/ChartPlot.h"
#include "charts/OverlayLegend.h"
#include "sim/SampleSet.h"

namespace vx {
namespace {

// A file set of `casts` simulated casts, the first starting at `hour` on
// 14 May 2026, the next an hour later each.
std::shared_ptr<OverlaySet> SimulatedSet(const std::string& base, int casts, int hour,
                                         unsigned seed) {
    sim::SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = 120;
    spec.hour = hour;
    spec.seed = seed;
    auto set = std::make_shared<OverlaySet>();
    sim::LoadIntoSession(sim::SynthesizeCasts(spec), set->S);
    set->S.Store.FileBase = base;
    set->S.Sel.MaskShallow = false;
    set->Cat.SelectEntries(set->S);
    return set;
}

QRgb Rgb(OverlayColour c) {
    return qRgb(c.R, c.G, c.B);
}

int PixelsOf(ChartPlot& chart, OverlayColour c) {
    return test::CountPixels(test::Grab(chart), Rgb(c), chart.axisRect()->rect());
}

struct OverlayPage {
    std::shared_ptr<OverlaySet> a = SimulatedSet("/data/CASTA", 2, 8, 1);
    std::shared_ptr<OverlaySet> b = SimulatedSet("/data/CASTB", 1, 14, 7);
    OverlayList list;
    GraphPage page;

    OverlayPage() {
        page.resize(900, 700);
        page.show();
        list.Add(a, 1);
        list.Add(a, 2);
        list.Add(b, 1);
    }
    OverlayGraph Draw(GraphState state) {
        OverlayGraph g = BuildOverlayGraph(list, state, kDefaultStdDepths);
        page.BuildOverlay(g, DefaultColours());
        return g;
    }
};

// Three casts of two file sets on one depth graph: a line per series on
// both charts in its own colour, the legend naming file, series and start.
TEST(OverlayChart, DepthGraphDrawsEverySeriesInItsColour) {
    OverlayPage p;
    const OverlayGraph g = p.Draw({GraphMode::Depth, GraphKind::SalinityTemperature});
    ASSERT_TRUE(p.page.OverlayShown());
    EXPECT_FALSE(p.page.LegendArea()->isVisible()) << "the file's legend makes way";
    for (ChartPlot* chart : {&p.page.Upper(), &p.page.Lower()}) {
        ASSERT_EQ(chart->OverlayLineCount(), 3);
        EXPECT_EQ(chart->Series().Count(), 0) << "no single-series line";
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(chart->OverlaySeries(i).Count(), 20) << i;
            // The casts of one set meet below the thermocline, where the
            // later line covers the earlier: only part of each shows.
            EXPECT_GT(PixelsOf(*chart, kOverlayPalette[static_cast<std::size_t>(i)]), 8)
                << "line " << i << " drawn in its colour";
        }
    }
    EXPECT_EQ(p.page.OverlayLegendPanel().Lines(),
              (QStringList{"CASTA.VX8, series 1, 2026-05-14 08:00:00",
                           "CASTA.VX8, series 2, 2026-05-14 09:00:00",
                           "CASTB.VX8, series 1, 2026-05-14 14:00:00"}));
    // Every point of every series lies inside the depth axis.
    const QCPRange x = p.page.Upper().xAxis->range();
    for (const OverlayCurve& c : g.Curves)
        for (double d : c.Upper.X)
            EXPECT_TRUE(x.contains(d)) << d;

    // A hidden series leaves the picture and the legend; the others keep
    // their colours.
    p.list.SetHidden(1, true);
    p.Draw({GraphMode::Depth, GraphKind::SalinityTemperature});
    EXPECT_EQ(p.page.Upper().OverlayLineCount(), 2);
    EXPECT_EQ(PixelsOf(p.page.Upper(), kOverlayPalette[1]), 0);
    EXPECT_GT(PixelsOf(p.page.Upper(), kOverlayPalette[2]), 30);
    EXPECT_EQ(p.page.OverlayLegendPanel().Lines().size(), 2);
}

// The T-S diagram: the salinity and temperature axes span all series, with
// the isopycnals behind them.
TEST(OverlayChart, TsDiagramSpansEverySeries) {
    OverlayPage p;
    const OverlayGraph g = p.Draw({GraphMode::Depth, GraphKind::DepthOrTs});
    ChartPlot& chart = p.page.Upper();
    EXPECT_FALSE(p.page.Lower().isVisible());
    ASSERT_EQ(chart.OverlayLineCount(), 3);
    test::Grab(p.page);
    const QCPRange x = chart.xAxis->range(), y = chart.yAxis->range();
    for (const OverlayCurve& c : g.Curves)
        for (std::size_t k = 0; k < c.Upper.Size(); ++k) {
            EXPECT_TRUE(x.contains(c.Upper.X[k])) << c.Upper.X[k];
            EXPECT_TRUE(y.contains(c.Upper.Y[k])) << c.Upper.Y[k];
        }
    EXPECT_FALSE(chart.Isopycnals().empty());
}

// Drawing the open file again puts its legend back and drops the overlay.
TEST(OverlayChart, OrdinaryGraphReplacesTheOverlay) {
    OverlayPage p;
    p.Draw({GraphMode::Depth, GraphKind::SalinityTemperature});
    test::CastFile file;
    p.page.Build(file.s, file.cat, {GraphMode::Depth, GraphKind::SalinityTemperature}, file.ranges,
                 kDefaultStdDepths, DefaultColours());
    EXPECT_FALSE(p.page.OverlayShown());
    EXPECT_TRUE(p.page.LegendArea()->isVisible());
    EXPECT_EQ(p.page.Upper().OverlayLineCount(), 0);
    EXPECT_GT(p.page.Upper().Series().Count(), 20);
    EXPECT_EQ(PixelsOf(p.page.Upper(), kOverlayPalette[0]), 0);
}

}  // namespace
}  // namespace vx
