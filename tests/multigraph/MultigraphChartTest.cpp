// The chart on the offscreen platform: it draws, depth grows downwards,
// the channel axes lie where the layout says, and the mouse zooms, pans,
// moves axis ends and asks for the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <cmath>

#include "SmallCast.h"
#include "graphs/ColourSettings.h"
#include "views/StoredColour.h"
#include "multigraph/RangeLoad.h"
#include "multigraph/MultigraphChart.h"

namespace vx {
namespace {

// Builds a chart over the SmallCast fixture, then sizes, shows and replots it so that every axis
// has pixel geometry before a test converts coordinates or aims the mouse.
struct ChartFixture {
    test::SmallCast f;
    MultigraphChart chart;

    explicit ChartFixture(bool showAll = false) {
        CurvePoints points;
        // With showAll false, only the selected down-cast is loaded. That is records 0 to 10, so
        // the depths run from 0 at the top to 10 at the bottom.
        LoadPoints(f.s, RecordsToDraw(SelectedRange(f.s, showAll, GraphBase::Depth)), points);
        chart.BeginUpdate();
        // The two optional channels are hidden, which leaves the eight curves that the width and
        // band tests count on.
        chart.SetCurveVisible(Curve::Optional1, false);
        chart.SetCurveVisible(Curve::Optional2, false);
        chart.SetPoints(points);
        chart.EndUpdate();
        chart.resize(700, 500);
        chart.show();
        // Coordinate conversions in the tests use the layout of this replot, and the chart must be
        // shown and sized first for that layout to be real.
        chart.replot();
    }
    QRect Plot() const { return chart.axisRect()->rect(); }
    // Rounds the vertical axis's pixel for a depth, so that mouse events can be aimed at a depth.
    // For example, YOf(0) is the plot's top row when the range is automatic.
    int YOf(double depth) const {
        return static_cast<int>(std::lround(chart.VerticalAxisOfChart()->coordToPixel(depth)));
    }
    // The pixels the data of a curve take on its axis.
    std::pair<double, double> DataPixels(Curve c) const {
        // Extent is dereferenced without a check, so the curve must hold at least one value.
        const auto extent = chart.Points().Extent(c);
        return {chart.CurveAxis(c)->coordToPixel(extent->Min),
                chart.CurveAxis(c)->coordToPixel(extent->Max)};
    }
};

void Send(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    // A release reports no held buttons, while a press or a move reports the button as held. A
    // move event's own button is NoButton, as Qt gives for moves.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Sends a press, one move half way, a move to the end and a release there. A handler therefore
// sees an intermediate position before the final one.
void Drag(QWidget& w, Qt::MouseButton button, QPoint from, QPoint to) {
    Send(w, QEvent::MouseButtonPress, button, from);
    Send(w, QEvent::MouseMove, button, (from + to) / 2);
    Send(w, QEvent::MouseMove, button, to);
    Send(w, QEvent::MouseButtonRelease, button, to);
}

TEST(MultigraphChart, RendersCurvesOnItsBackground) {
    ChartFixture x;
    x.chart.SetGraphBackground(Qt::white);
    const QImage img = x.chart.grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QRgb background = QColor(Qt::white).rgb();
    // The stored default colour is BGR and goes through ColourFromBgr, so the comparison is made
    // in Qt's RGB.
    const QColor green = ColourFromBgr(DefaultColours()[ColourId::MultigraphTemp]);
    // Lines are smoothed: near the colour counts.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    int inked = 0, temperature = 0;
    for (int row = 0; row < img.height(); ++row)
        for (int col = 0; col < img.width(); ++col) {
            // Each pixel is forced opaque before it is compared, so an alpha difference alone
            // never counts as ink.
            const QRgb p = img.pixel(col, row) | 0xFF000000u;
            inked += p != background;
            temperature += near(QColor(p), green);
        }
    // More than one pixel in fifty must differ from the background. For the 700 by 500 grab, that
    // means over 7000 pixels.
    EXPECT_GT(inked, img.width() * img.height() / 50) << "axes, labels and curves";
    EXPECT_GT(temperature, 50) << "the temperature curve in its colour";
    EXPECT_EQ(x.chart.toolTip(),
              "Use left buton for zoom and axis positioning and right for pan and menu");
}

TEST(MultigraphChart, DepthGrowsDownwards) {
    ChartFixture x;
    EXPECT_TRUE(x.chart.VerticalAxisOfChart()->rangeReversed());
    EXPECT_GT(x.YOf(10), x.YOf(0));
    EXPECT_NEAR(x.YOf(0), x.Plot().top(), 1) << "the automatic range starts at the surface";
    EXPECT_NEAR(x.YOf(10), x.Plot().bottom(), 1) << "and ends at the deepest point";
    const QStringList labels = QStringList(x.chart.VerticalAxisOfChart()->tickVectorLabels());
    EXPECT_TRUE(labels.contains("0 m")) << labels.join(' ').toStdString();
}

TEST(MultigraphChart, WideAxesStackAndSideBySideAxesShareTheWidth) {
    ChartFixture x;
    const std::vector<Curve> shown = x.chart.VisibleCurves();
    ASSERT_EQ(shown.size(), 8u);
    // In wide mode, the axis at position k in the visible list is pushed k bands above the plot.
    // The plot's top is therefore the number of axes times the band, plus 5. For example, 8 axes
    // at 20 pixels put the top at row 165.
    const int band = x.chart.BandHeight();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        QCPAxis* a = x.chart.CurveAxis(shown[k]);
        EXPECT_EQ(a->offset(), static_cast<int>(k) * band);
        EXPECT_EQ(a->grid()->visible(), k == 0) << "only the first axis draws its grid";
        const auto [lo, hi] = x.DataPixels(shown[k]);
        EXPECT_GE(lo, x.Plot().left() - 1);
        EXPECT_LE(hi, x.Plot().right() + 1);
    }
    EXPECT_EQ(x.Plot().top(), static_cast<int>(shown.size()) * band + 5);

    // Side by side, the offsets alternate between 0 and one band. Visible axis k gets the k-th of
    // n equal slices of the plot width. With 8 axes on a 640-pixel plot, axis 2 must keep its data
    // between 160 and 240 pixels from the left edge.
    x.chart.SetWideGraphs(false);
    x.chart.replot();
    const double n = static_cast<double>(shown.size());
    const double left = x.Plot().left(), width = x.Plot().width();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        QCPAxis* a = x.chart.CurveAxis(shown[k]);
        EXPECT_EQ(a->offset(), k % 2 == 0 ? 0 : band);
        EXPECT_TRUE(a->grid()->visible());
        const auto [lo, hi] = x.DataPixels(shown[k]);
        const double share = static_cast<double>(k);
        EXPECT_GE(lo, left + share * width / n - 1) << "axis " << k;
        EXPECT_LE(hi, left + (share + 1) * width / n + 1) << "axis " << k;
    }
}

TEST(MultigraphChart, LeftButtonZoomsAndUndoes) {
    ChartFixture x;
    const int px = x.Plot().center().x();
    // A left drag down the plot, from depth 2 to depth 6, fixes the range to 2..6. Its span of 4
    // is under 5, so the labels get one decimal.
    Drag(x.chart, Qt::LeftButton, {px, x.YOf(2)}, {px, x.YOf(6)});
    const VerticalAxis zoomed = x.chart.Vertical();
    EXPECT_FALSE(zoomed.Automatic);
    EXPECT_NEAR(zoomed.Bounds.Min, 2, 0.1);
    EXPECT_NEAR(zoomed.Bounds.Max, 6, 0.1);
    EXPECT_EQ(zoomed.Decimals, 1) << "a span under 5 is labelled by 0.1";

    // The same kind of drag made upwards (from 5 to 3) goes back to the automatic range instead of
    // zooming.
    Drag(x.chart, Qt::LeftButton, {px, x.YOf(5)}, {px, x.YOf(3)});
    EXPECT_TRUE(x.chart.Vertical().Automatic) << "dragging upwards undoes the zoom";
}

TEST(MultigraphChart, RightButtonPansOrAsksForTheMenu) {
    ChartFixture x;
    QSignalSpy menu(&x.chart, &MultigraphChart::menuRequested);
    x.chart.ZoomVertical(4, 8);
    x.chart.replot();
    const int px = x.Plot().center().x();
    // The mouse moves up from depth 6 to depth 5 and the data follow it, so the fixed window 4..8
    // shifts one metre deeper to 5..9.
    Drag(x.chart, Qt::RightButton, {px, x.YOf(6)}, {px, x.YOf(5)});
    EXPECT_NEAR(x.chart.Vertical().Bounds.Min, 5, 0.1) << "the data follow the mouse";
    EXPECT_NEAR(x.chart.Vertical().Bounds.Max, 9, 0.1);
    EXPECT_EQ(menu.count(), 0);

    // A downward pan of 8 m would take the top to 5 - 8 = -3, so it stops at the surface, 0.
    Drag(x.chart, Qt::RightButton, {px, x.YOf(1)}, {px, x.YOf(9)});
    EXPECT_NEAR(x.chart.Vertical().Bounds.Min, 0, 1e-9) << "not above the surface";

    // A right press and release at one spot, with no movement, asks for the menu once. The earlier
    // pans did not.
    Drag(x.chart, Qt::RightButton, {px, 200}, {px, 200});
    EXPECT_EQ(menu.count(), 1);
}

TEST(MultigraphChart, AxisEndsAreDraggedInTheirBands) {
    ChartFixture x;
    const QRect plot = x.Plot();
    const int band = x.chart.BandHeight();
    // The temperature axis is the fourth band above the plot.
    const int y = plot.top() - 3 * band - band / 2;
    const int from = plot.right() - 2;
    const int to = plot.left() + static_cast<int>(0.6 * plot.width());
    // The right end of the temperature axis is grabbed near the plot's right edge and dropped at
    // 60% of the width. The expected End of 60, with Start unchanged at 0, matches that drop
    // point.
    Drag(x.chart, Qt::LeftButton, {from, y}, {to, y});
    EXPECT_NEAR(x.chart.Span(Curve::Temperature).End, 60, 0.5);
    EXPECT_EQ(x.chart.Span(Curve::Temperature).Start, 0);
    EXPECT_EQ(x.chart.Span(Curve::Salinity), AxisSpan{}) << "only the picked axis moves";
    EXPECT_TRUE(x.chart.Vertical().Automatic) << "no zoom while an axis is dragged";
    x.chart.replot();
    // After a replot, the temperature data end no further right than the pixel where the axis end
    // was dropped.
    EXPECT_LE(x.DataPixels(Curve::Temperature).second, to + 1);

    x.chart.SetWideGraphs(false);
    x.chart.replot();
    // In side-by-side mode, a drag in the band just above the plot leaves the depth axis's span at
    // its default.
    Drag(x.chart, Qt::LeftButton, {plot.left() + 5, plot.top() - band / 2},
         {plot.right(), plot.top() - band / 2});
    EXPECT_EQ(x.chart.Span(Curve::Depth), AxisSpan{}) << "side by side axes stay put";
}

TEST(MultigraphChart, TimeBaseLabelsInMinutes) {
    MultigraphChart chart;
    CurvePoints points;
    CurveValues v;
    v.fill(kMissing);
    // 400 samples, with depth cycling from 0 to 49 and a slowly varying temperature, so that the
    // time base, not depth, decides the vertical range.
    for (int i = 0; i < 400; ++i) {
        v[CurveIndex(Curve::Depth)] = i % 50;
        v[CurveIndex(Curve::Temperature)] = 10 + std::sin(i / 20.0);
        points.Append(v);
    }
    chart.SetPoints(points);
    // 400 samples at a step of 2 are labelled in minutes, the same unit MultigraphTimeUnit(399, 2)
    // gives in the texts test.
    chart.SetTimeStep(2);
    chart.SetGraphBase(GraphBase::Time);
    chart.resize(600, 800);
    chart.show();
    chart.replot();
    EXPECT_EQ(chart.TimeUnit().Name, "minutes");
    EXPECT_EQ(chart.DrawnPointCount(Curve::Temperature), 400);
    const QStringList labels = QStringList(chart.VerticalAxisOfChart()->tickVectorLabels());
    ASSERT_GE(labels.size(), 3);
    EXPECT_EQ(labels.front(), "0 m");
    EXPECT_TRUE(labels.contains("1") || labels.contains("2") || labels.contains("5"))
        << labels.join(' ').toStdString();
    // The range must reach index 399, the last sample, so the time axis counts samples rather than
    // seconds.
    EXPECT_TRUE(chart.VerticalAxisOfChart()->range().contains(399));
}

}  // namespace
}  // namespace vx
