/*
 * Drives the two stacked charts of a graph page with synthetic mouse events and direct zoom calls,
 * and checks the resulting axis ranges. The tests cover several rules: a zoom on either chart sets
 * the x axes of both charts, the zoom window follows the ZoomedX and ZoomedTsY rules, and undo
 * restores the automatic ranges and time units. They also check that a right-button drag scrolls
 * only after a zoom and opens the popup only when the mouse does not move. Each test builds its
 * own PageFixture, so no chart state carries from one test to the next.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "ChartFixture.h"
#include "charts/ChartPlot.h"
#include "graphs/ZoomRules.h"

namespace vx {
namespace {

using test::PageFixture;

// QApplication::sendEvent delivers the event synchronously, so the chart has finished handling it
// when Send returns and the caller can read axis ranges straight away; `held` is the button state
// during the event, which is NoButton on a release.
void Send(ChartPlot& chart, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons held) {
    QMouseEvent e(type, pos, chart.mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(&chart, &e);
}

// A drag with one button from `from` to `to`, in steps.
void Drag(ChartPlot& chart, Qt::MouseButton button, QPoint from, QPoint to) {
    Send(chart, QEvent::MouseButtonPress, from, button, button);
    // The four moves step evenly towards `to`, and the last one lands exactly on it because k = 4
    // makes (to - from) * 4 / 4. For example, from x 100 to x 300 the moves go to 150, 200, 250
    // and 300.
    for (int k = 1; k <= 4; ++k)
        Send(chart, QEvent::MouseMove, from + (to - from) * k / 4, Qt::NoButton, button);
    Send(chart, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

int PixelX(const ChartPlot& chart, double x) {
    // The cast truncates, so the pixel can sit up to one pixel left of the exact coordinate; the
    // tests allow for this with tolerances such as 0.5 in data units.
    return static_cast<int>(chart.xAxis->coordToPixel(x));
}

int MidY(const ChartPlot& chart) {
    // The vertical centre of the axis rect keeps every drag inside the plot area rather than on
    // the axis labels.
    return chart.axisRect()->rect().center().y();
}

TEST(ChartZoom, ZoomOnTheUpperChartSetsBothXAxesUndoGivesThemBack) {
    PageFixture f;
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    ChartPlot& upper = f.page->Upper();
    ChartPlot& lower = f.page->Lower();
    // The value ranges are captured before the drag to show that the drag's vertical extent of 40
    // pixels does not change the value axes of a time graph.
    const QCPRange upperValues = upper.yAxis->range();
    const QCPRange lowerValues = lower.yAxis->range();
    // Undo is expected to bring the x axis back to 0 through this data maximum.
    const double maxX = upper.Series().XRange().upper;

    const int from = PixelX(upper, 40), to = PixelX(upper, 120);
    Drag(upper, Qt::LeftButton, {from, MidY(upper) - 20}, {to, MidY(upper) + 20});

    // Later checks are meaningless if the drag did not register as a zoom, so the test stops here
    // in that case.
    ASSERT_TRUE(f.page->Zoom().Zoomed());
    for (ChartPlot* c : {&upper, &lower}) {
        EXPECT_FALSE(c->XAutomatic());
        EXPECT_NEAR(c->xAxis->range().lower, 40, 0.5);
        EXPECT_NEAR(c->xAxis->range().upper, 120, 0.5);
        EXPECT_TRUE(c->ValueAxisFixed());
    }
    EXPECT_EQ(upper.yAxis->range(), upperValues) << "value axes keep their range";
    EXPECT_EQ(lower.yAxis->range(), lowerValues);

    // The undo goes through the page so that both charts return to automatic x ranges together.
    f.page->UndoZoom();
    EXPECT_FALSE(f.page->Zoom().Zoomed());
    for (ChartPlot* c : {&upper, &lower}) {
        EXPECT_TRUE(c->XAutomatic());
        EXPECT_EQ(c->xAxis->range(), QCPRange(0, maxX));
    }
}

TEST(ChartZoom, ZoomFollowsTheModelsRules) {
    PageFixture f;
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    ChartPlot& upper = f.page->Upper();
    ChartPlot& lower = f.page->Lower();
    const double maxX = upper.Series().XRange().upper;

    // A window starting left of 0 becomes 0 to 3 x steps.
    Drag(lower, Qt::LeftButton, {PixelX(lower, 0) - 30, MidY(lower)},
         {PixelX(lower, 1), MidY(lower)});
    // The expected window comes from the same rule the page uses, with step 1 and data bounds 0 to
    // maxX. The drag's start, which lies left of 0, clamps to 0, and the window is widened to
    // three steps, which gives 0 to 3.
    const AxisBounds w =
        ZoomedX(ChartMode::Time, {lower.xAxis->pixelToCoord(PixelX(lower, 0) - 30), 1}, 1, 0, maxX);
    EXPECT_EQ(upper.xAxis->range(), QCPRange(w.Min, w.Max)) << "zooming the lower moves the upper";
    EXPECT_EQ(upper.xAxis->range(), QCPRange(0, 3));
    EXPECT_EQ(upper.XTitleLines(), QStringList{"Seconds"});

    // A drag to the left undoes the zoom.
    Drag(upper, Qt::LeftButton, {PixelX(upper, 2), MidY(upper)}, {PixelX(upper, 1), MidY(upper)});
    EXPECT_FALSE(f.page->Zoom().Zoomed());
    EXPECT_TRUE(lower.XAutomatic());
}

TEST(ChartZoom, ZoomRecomputesTheTimeUnitOfBothCharts) {
    // 241 records at 5 seconds apart make 240 intervals of 5 s, which is 1200 s, so the page
    // starts in minutes.
    PageFixture f(241, 5);  // 20 minutes
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    ASSERT_EQ(f.page->Upper().XTitleLines(), QStringList{"Minutes"});
    // The window from 100 s to 400 s spans 300 s. That is short enough for both charts to switch
    // their x title to seconds.
    f.page->Zoom().Zoom(100, 400, 0, 0);  // five minutes
    EXPECT_EQ(f.page->Upper().XTitleLines(), QStringList{"Seconds"});
    EXPECT_EQ(f.page->Lower().XTitleLines(), QStringList{"Seconds"});
    f.page->UndoZoom();
    EXPECT_EQ(f.page->Lower().XTitleLines(), QStringList{"Minutes"});
}

TEST(ChartZoom, ScrollIsRefusedBeforeAZoomAndLimitedAfter) {
    PageFixture f;
    f.Build({GraphMode::Depth, GraphKind::SalinityTemperature});
    ChartPlot& upper = f.page->Upper();
    ChartPlot& lower = f.page->Lower();
    const QCPRange before = upper.xAxis->range();
    // Without a zoom there is nothing to scroll, so both charts must keep their automatic range.
    Drag(upper, Qt::RightButton, {400, MidY(upper)}, {300, MidY(upper)});
    EXPECT_EQ(upper.xAxis->range(), before) << "no scroll before a zoom";
    EXPECT_EQ(lower.xAxis->range(), before);

    // This zoom sets a depth window 20 wide. A right drag of a quarter of the plot width then
    // moves it by 20 / 4 = 5, from 20 to 40 down to 15 to 35; the 0.2 tolerance absorbs pixel
    // rounding.
    f.page->Zoom().Zoom(20, 40, 0, 0);
    // Dragging right by a third of the plot shows smaller depths.
    const int width = upper.axisRect()->width();
    Drag(upper, Qt::RightButton, {300, MidY(upper)}, {300 + width / 4, MidY(upper)});
    EXPECT_NEAR(upper.xAxis->range().lower, 15, 0.2);
    EXPECT_NEAR(upper.xAxis->range().upper, 35, 0.2);
    EXPECT_EQ(lower.xAxis->range(), upper.xAxis->range()) << "the lower chart follows";

    // Far to the right: the window stops at 0, keeping its size.
    Drag(upper, Qt::RightButton, {100, MidY(upper)}, {100 + 3 * width, MidY(upper)});
    EXPECT_EQ(upper.xAxis->range(), QCPRange(0, 20));
    EXPECT_EQ(lower.xAxis->range(), QCPRange(0, 20));
}

TEST(ChartZoom, RightClickOpensThePopupAScrollDoesNot) {
    PageFixture f;
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    ChartPlot& upper = f.page->Upper();
    QMenu& menu = *f.page->PopupMenu();
    // Checking the last action makes sure the menu under test is the page's own popup.
    ASSERT_EQ(menu.actions().back()->text(), QStringLiteral("Copy to Clipboard"));

    // The zoom makes a right-button drag count as a scroll, and a scroll must not open the menu.
    // The press and release at one point that follow have no movement, so that pair counts as a
    // click and opens the menu.
    f.page->Zoom().Zoom(20, 60, 0, 0);
    Drag(upper, Qt::RightButton, {300, MidY(upper)}, {360, MidY(upper)});
    EXPECT_FALSE(menu.isVisible()) << "a scroll ending with the right button";

    Send(upper, QEvent::MouseButtonPress, {300, MidY(upper)}, Qt::RightButton, Qt::RightButton);
    Send(upper, QEvent::MouseButtonRelease, {300, MidY(upper)}, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(menu.isVisible());
    // The menu is closed so that it does not stay open after the test.
    menu.close();
}

TEST(ChartZoom, TsZoomMovesTheTemperatureAxisToo) {
    PageFixture f;
    f.Build({GraphMode::Depth, GraphKind::DepthOrTs});
    ChartPlot& ts = f.page->Upper();
    const QCPRange sal = ts.Series().XRange();
    const QCPRange temp = ts.Series().YRange();
    const QCPRange valuesBefore = ts.yAxis->range();

    // A small rectangle inside the data.
    const double x1 = sal.lower + 0.6 * sal.size(), x2 = sal.lower + 0.9 * sal.size();
    // The rectangle covers 60 % to 90 % of the salinity span and 10 % to 50 % of the temperature
    // span, so it lies well inside the data.
    const double y1 = temp.lower + 0.1 * temp.size(), y2 = temp.lower + 0.5 * temp.size();
    f.page->Zoom().Zoom(x1, x2, y1, y2);
    // The x step is the salinity's last shown decimal, so the window can be
    // narrower than the cast's salinity span.
    EXPECT_DOUBLE_EQ(ts.XStep(), 0.01);
    // The expected ranges come from the rule functions, with the chart's own x step and a
    // temperature step of 0.1, so the test follows the rules rather than fixed numbers.
    const AxisBounds x = ZoomedX(ChartMode::Ts, {x1, x2}, ts.XStep(), sal.lower, sal.upper);
    const AxisBounds y = ZoomedTsY({y1, y2}, 0.1, temp.lower, temp.upper);
    EXPECT_EQ(ts.xAxis->range(), QCPRange(x.Min, x.Max));
    EXPECT_LT(ts.xAxis->range().size(), 0.5 * sal.size()) << "zoomed in";
    EXPECT_EQ(ts.yAxis->range(), QCPRange(y.Min, y.Max));

    // Scrolling works both ways, within the data widened by a tenth of the window.
    f.page->Zoom().Scroll(x.Min - 100, x.Max - 100, y.Min + 100, y.Max + 100);
    const double margin = 0.1 * (x.Max - x.Min);
    EXPECT_NEAR(ts.xAxis->range().lower, sal.lower - margin, 1e-9);
    EXPECT_NEAR(ts.yAxis->range().upper, temp.upper + 0.1 * (y.Max - y.Min), 1e-9);

    f.page->UndoZoom();
    // Undo makes the x range equal to the data's salinity span exactly, and it restores the value
    // axis captured before the zoom.
    EXPECT_EQ(ts.xAxis->range(), sal) << "automatic: the data's salinities";
    EXPECT_EQ(ts.yAxis->range(), valuesBefore) << "the temperature axis comes back as well";
}

}  // namespace
}  // namespace vx
