/*
 * Builds the graph page from the fixture's cast for each graph mode and kind, and checks
 * visibility, layout, colours, notes, and the one-measurement and no-file outcomes. It also checks
 * the record named by a double-click and where T-S labels are placed. The charts are compared with
 * the Graph model that the fixture computes for the same state. Line drawing is checked by
 * counting pixels of the line colour in an image of the whole page. Several tests rebuild one
 * fixture page, so each Build replaces what the same two chart objects showed before.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "ChartFixture.h"
#include "charts/ChartPlot.h"
#include "graphs/ZoomRules.h"

namespace vx {
namespace {

using test::CountPixels;
using test::kLineRgb;
using test::PageFixture;

// The geometry is in page coordinates, which match images grabbed from the whole page rather than
// from the chart alone.
QRect Area(const ChartPlot& chart) {
    return chart.geometry();
}

// Every graph kind of a real cast: each chart shows what the model gives
// it and draws its line; a hidden chart draws nothing.
TEST(GraphPage, EveryKindDrawsTheModelsPoints) {
    struct Case {
        GraphState state;
        bool upper, lower;
        const char* legend;
    };
    using M = GraphMode;
    using K = GraphKind;
    // Each case states which charts the plan shows; the time graph of the absent second optional
    // sensor shows neither chart, yet its outcome is still Drawn.
    const Case cases[] = {
        {{M::Time, K::SalinityTemperature}, true, true, "time: temperature / salinity"},
        {{M::Time, K::SoundVelDensity}, true, true, "time: sound velocity / density"},
        {{M::Time, K::Oxygen}, true, true, "time: oxygen"},
        {{M::Time, K::DepthOrTs}, true, false, "time: depth alone"},
        {{M::Time, K::Optional1}, true, false, "time: optional sensor"},
        {{M::Time, K::Optional2}, false, false, "time: no optional sensor 2"},
        {{M::Time, K::ConductivityTemperature}, true, true, "time: conductivity"},
        {{M::Depth, K::SalinityTemperature}, true, true, "depth: temperature / salinity"},
        {{M::Depth, K::SoundVelDensity}, true, true, "depth: sound velocity / density"},
        {{M::Depth, K::Oxygen}, true, true, "depth: oxygen"},
        {{M::Depth, K::DepthOrTs}, true, false, "T-S diagram"},
        {{M::Depth, K::ConductivityTemperature}, true, true, "depth: conductivity"},
    };
    PageFixture f;
    for (const Case& c : cases) {
        ASSERT_EQ(f.Build(c.state), GraphOutcome::Drawn) << c.legend;
        // The model is computed separately for the same state, so the chart's points can be
        // checked against an independent result.
        const Graph model = f.Model(c.state);
        ASSERT_EQ(model.Plan.Upper.Visible(), c.upper) << c.legend;
        ASSERT_EQ(model.Plan.Lower.Visible(), c.lower) << c.legend;
        // One grab per case serves both charts, and each chart is measured inside its own area of
        // that image.
        const QImage image = test::Grab(*f.page);
        const std::pair<ChartPlot*, const PointSeries*> charts[] = {
            {&f.page->Upper(), &model.Upper}, {&f.page->Lower(), &model.Lower}};
        const bool shown[] = {c.upper, c.lower};
        for (int k = 0; k < 2; ++k) {
            ChartPlot& chart = *charts[k].first;
            const PointSeries& points = *charts[k].second;
            EXPECT_EQ(chart.isVisible(), shown[k]) << c.legend << " chart " << k;
            ASSERT_EQ(chart.Series().Count(), static_cast<int>(points.Size())) << c.legend;
            // An empty series is skipped before the middle index is taken, because indexing it
            // would be out of range.
            if (!points.Size())
                continue;
            // Comparing the middle point, such as index 60 of 120, shows that the chart holds the
            // model's points in order, not just the same number of them.
            const int mid = static_cast<int>(points.Size() / 2);
            EXPECT_EQ(chart.Series().Point(mid), QPointF(points.X[static_cast<std::size_t>(mid)],
                                                         points.Y[static_cast<std::size_t>(mid)]))
                << c.legend;
            EXPECT_GT(CountPixels(image, kLineRgb, Area(chart)), 100)
                << c.legend << ": the line is drawn in chart " << k;
        }
        // The empty-chart check is skipped when the plan lets the upper chart fill the page. In
        // that layout the lower chart's area may lie under the upper chart's line.
        if (!c.lower && !model.Plan.UpperFillsPage) {
            EXPECT_EQ(CountPixels(image, kLineRgb, Area(f.page->Lower())), 0)
                << c.legend << ": a hidden chart shows nothing";
        }
    }
}

TEST(GraphPage, TsDiagramTakesTheWholeHeightOtherGraphsHalf) {
    PageFixture f;
    f.Build({GraphMode::Depth, GraphKind::DepthOrTs});
    EXPECT_FALSE(f.page->Lower().isVisible());
    EXPECT_EQ(f.page->Upper().height(), f.page->height());

    // A depth-alone graph on the time axis keeps the page split in half and leaves the lower half
    // empty.
    f.Build({GraphMode::Time, GraphKind::DepthOrTs});
    EXPECT_FALSE(f.page->Lower().isVisible());
    // The tolerance of 1 allows for an odd page height.
    EXPECT_NEAR(f.page->Upper().height(), f.page->height() / 2, 1) << "the empty half stays";
    EXPECT_TRUE(f.page->Upper().yAxis->rangeReversed()) << "depth grows downwards";

    f.Build({GraphMode::Depth, GraphKind::SalinityTemperature});
    EXPECT_TRUE(f.page->Lower().isVisible());
    EXPECT_FALSE(f.page->Upper().yAxis->rangeReversed());
    EXPECT_EQ(f.page->Upper().CastLabelText(), QStringLiteral("Down-cast selected"));
    EXPECT_EQ(f.page->Upper().XTitleLines(), QStringList{"Decibars"});
}

TEST(GraphPage, StackedPlotsLineUp) {
    PageFixture f;
    // Sound velocity labels ("1500") are wider than density labels ("26.9").
    f.Build({GraphMode::Time, GraphKind::SoundVelDensity});
    const QRect upper = f.page->Upper().axisRect()->rect();
    const QRect lower = f.page->Lower().axisRect()->rect();
    // The axis rects line up on both edges even though the two charts' tick labels differ in
    // width.
    EXPECT_EQ(upper.left(), lower.left());
    EXPECT_EQ(upper.right(), lower.right());
}

TEST(GraphPage, ColoursComeFromTheSettings) {
    PageFixture f;
    ColourSettings colours = DefaultColours();
    colours[ColourId::GraphBackground] = 0x00FFFF;  // yellow, as blue-green-red
    colours[ColourId::Line] = 0x008000;             // green
    // The page is built directly from the fixture's file parts so that custom colours can be
    // passed.
    f.page->Build(f.file.s, f.file.cat, {GraphMode::Time, GraphKind::SalinityTemperature},
                  f.file.ranges, kDefaultStdDepths, colours);
    const QImage image = test::Grab(*f.page);
    const QRect upper = Area(f.page->Upper());
    // OR-ing in the alpha byte makes the comparison ignore alpha. The pixel sits one step inside
    // the top-left corner, where the background shows.
    EXPECT_EQ(image.pixel(upper.topLeft() + QPoint(1, 1)) | 0xFF000000, 0xFFFFFF00u);
    EXPECT_GT(CountPixels(image, 0xFF008000, upper), 100);
    // No pixels of the default line colour remain, which shows that the setting replaced the
    // default colour.
    EXPECT_EQ(CountPixels(image, kLineRgb, upper), 0);
}

// A graph of a channel the file does not have says so on the page instead
// of showing nothing; a graph the file has shows no such note.
TEST(GraphPage, AGraphOfAChannelTheFileLacksSaysSo) {
    PageFixture f;  // a cast with one optional sensor, not two
    for (const GraphMode mode : {GraphMode::Time, GraphMode::Depth}) {
        // The trace labels each failure with the mode it came from.
        SCOPED_TRACE(mode == GraphMode::Time ? "time" : "depth");
        f.Build({mode, GraphKind::Optional2});
        EXPECT_TRUE(f.page->Note()->isVisible());
        EXPECT_EQ(f.page->Note()->text(), "This file has no optional sensor 2 channel.");
        EXPECT_FALSE(f.page->Upper().isVisible());
        EXPECT_FALSE(f.page->Lower().isVisible());
        // The rebuild with the first optional sensor shows that the note is hidden again and is
        // not left over from the previous build.
        f.Build({mode, GraphKind::Optional1});
        EXPECT_FALSE(f.page->Note()->isVisible());
        EXPECT_TRUE(f.page->Upper().isVisible());
    }
}

TEST(GraphPage, OneMeasurementDrawsNothingAndSaysSo) {
    PageFixture f;
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    // The spy is attached after the first build, so it counts only the signal from the
    // single-record build.
    QSignalSpy spy(f.page.get(), &GraphPage::oneMeasurement);
    f.file.SelectRange(10, 10);
    EXPECT_EQ(f.Build({GraphMode::Time, GraphKind::SalinityTemperature}),
              GraphOutcome::OneMeasurement);
    EXPECT_EQ(spy.count(), 1);
    // Both charts are emptied instead of keeping the previous build's series.
    EXPECT_EQ(f.page->Upper().Series().Count(), 0);
    EXPECT_EQ(f.page->Lower().Series().Count(), 0);
}

TEST(GraphPage, WithoutAFileTheChartsShowTheirTitlesOnly) {
    GraphPage page;
    page.resize(800, 600);
    page.show();
    Session s;
    ChannelCatalogue cat;
    // The session holds no file, so the page can only report NoFile.
    cat.SelectEntries(s);
    QSignalSpy spy(&page, &GraphPage::oneMeasurement);
    EXPECT_EQ(page.Build(s, cat, {GraphMode::Depth, GraphKind::SalinityTemperature},
                         DefaultRanges(s), kDefaultStdDepths, DefaultColours()),
              GraphOutcome::NoFile);
    // NoFile does not emit the one-measurement signal.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(page.Upper().isVisible());
    EXPECT_EQ(page.Upper().Title(), QStringLiteral("Temperature (°C)"));
    EXPECT_EQ(page.Upper().Series().Count(), 0);
    // Without data, the x axis falls back to the default depth range.
    EXPECT_EQ(page.Upper().xAxis->range(), QCPRange(0, 500)) << "the default depth range";
    EXPECT_EQ(CountPixels(test::Grab(page), kLineRgb, page.rect()), 0);
}

void DoubleClick(ChartPlot& chart, QPoint pos) {
    QMouseEvent e(QEvent::MouseButtonDblClick, pos, chart.mapToGlobal(pos), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &e);
}

TEST(GraphPage, DoubleClickOnATimeGraphNamesTheRecordUnderTheMouse) {
    // The fixture has 200 records 2 s apart, and records 20 to 150 are selected.
    PageFixture f(200, 2);
    f.file.SelectRange(20, 150);
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    QSignalSpy spy(f.page.get(), &GraphPage::showMeasurement);
    ChartPlot& lower = f.page->Lower();
    const int px = static_cast<int>(lower.xAxis->coordToPixel(100.0));  // 50 intervals in
    DoubleClick(lower, {px, lower.axisRect()->rect().center().y()});
    ASSERT_EQ(spy.count(), 1);
    // The expected record uses the coordinate of the truncated pixel, because truncation shifts
    // the time slightly. The time 100 s is 100 / 2 = 50 intervals past record 20, giving about 70.
    const int expected = RecordAtTime(lower.xAxis->pixelToCoord(px), 2, 20, 150);
    EXPECT_EQ(spy.at(0).at(0).toInt(), expected);
    EXPECT_NEAR(expected, 70, 1);

    // After the rebuild as a depth graph, the same lower chart object is clicked again and must
    // not emit a second signal.
    f.Build({GraphMode::Depth, GraphKind::SalinityTemperature});
    DoubleClick(lower, {px, lower.axisRect()->rect().center().y()});
    EXPECT_EQ(spy.count(), 1) << "only time graphs open the list";
}

TEST(GraphPage, TsLabelsStayInsideThePlot) {
    PageFixture f;
    f.Build({GraphMode::Depth, GraphKind::DepthOrTs});
    const Graph model = f.Model({GraphMode::Depth, GraphKind::DepthOrTs});
    ASSERT_GT(model.Marks.size(), 3u) << "the cast passes several standard depths";
    test::Grab(*f.page);  // labels are placed when the chart is drawn
    const std::vector<TsLabel>& labels = f.page->Upper().DepthLabels();
    // Up to three marks may go unlabelled, and the label count is capped at kMaxTsLabels.
    EXPECT_GE(labels.size(), model.Marks.size() - 3) << "all but the ends' marks";
    EXPECT_LE(labels.size(), kMaxTsLabels);
    const QRect plot = f.page->Upper().axisRect()->rect();
    for (const TsLabel& l : labels) {
        // The anchor and offset are in pixels; they are truncated to whole pixels before the
        // containment test.
        EXPECT_TRUE(
            plot.contains(QPoint(static_cast<int>(l.Anchor.X), static_cast<int>(l.Anchor.Y))));
        EXPECT_TRUE(
            plot.contains(QPoint(static_cast<int>(l.Offset.X), static_cast<int>(l.Offset.Y))));
        // Each label must name the depth of one of the model's standard-depth marks.
        EXPECT_TRUE(std::any_of(model.Marks.begin(), model.Marks.end(),
                                [&l](const StdDepthMark& m) { return m.Depth == l.Depth; }));
    }
}

}  // namespace
}  // namespace vx
