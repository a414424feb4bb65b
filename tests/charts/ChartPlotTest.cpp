/*
 * Exercises ChartPlot through its state after a redraw: the value axis rounded by LabelStep and
 * SecondPassBounds, and rounded again on resize; redraw locks that nest; labels of the time and
 * depth axes; the two-line x title and the cast label under the plot; and cast marks painted as
 * bands. ChartOnScreen shows a lone 600 x 300 chart with four points, while the time-axis test
 * builds a whole graph page from a synthetic cast through PageFixture. Expected values come from
 * the AxisRules functions or from pixels read back from rendered images.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <vector>

#include "ChartFixture.h"
#include "charts/ChartPlot.h"
#include "graphs/AxisRules.h"

namespace vx {
namespace {

using test::PageFixture;

// A chart of its own on the screen, with a few points.
struct ChartOnScreen {
    ChartPlot chart;
    explicit ChartOnScreen(QSize size = {600, 300}) {
        chart.resize(size);
        chart.show();
        // Four points spanning x 0..30 and y 5..9; the cast mark test samples columns at x 5, 12,
        // 15 and 25 within this range.
        const std::vector<double> x{0, 10, 20, 30}, y{5, 7, 6, 9};
        chart.Series().Assign(x, y);
    }
};

TEST(ChartPlot, ValueAxisEndsAtTheModelsSecondPassBounds) {
    struct Case {
        AxisStep step;
        double lower, upper;
        const char* legend;
    };
    // The Format of each step, "0.0" or "0", decides whether labels carry a decimal point, checked
    // at the end of the loop.
    const Case cases[] = {
        {{0.1, "0.0"}, 3.87, 12.64, "temperature"},
        {{1, "0"}, 1461.3, 1527.9, "sound velocity"},
        {{0.1, "0.0"}, 26.91, 26.93, "a narrow density range is widened to two increments"},
        {{0.1, "0.0"}, -1.7, 0.4, "below zero"},
    };
    for (const Case& c : cases) {
        ChartOnScreen on;
        ChartPlot& chart = on.chart;
        chart.SetValueStep(c.step);
        chart.SetValueRange(c.lower, c.upper);
        chart.Redraw();

        // At least two passes means the bounds were redone after the label step was known.
        EXPECT_GE(chart.DrawPass(), 2) << c.legend;
        const double s = chart.LabelStep();
        ASSERT_GT(s, 0) << c.legend;
        const double steps = s / c.step.Increment;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << c.legend << ": a multiple of the increment";
        // The expected bounds are recomputed from the chart's own label step and plot height, so
        // the axis must agree with SecondPassBounds and enclose the requested range.
        const AxisBounds expected =
            SecondPassBounds(c.lower, c.upper, c.step.Increment, s, chart.axisRect()->height());
        EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, expected.Min) << c.legend;
        EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, expected.Max) << c.legend;
        EXPECT_LE(chart.yAxis->range().lower, c.lower) << c.legend;
        EXPECT_GE(chart.yAxis->range().upper, c.upper) << c.legend;

        // Labels at minimum + k x s, each with the format's decimals.
        const QVector<double> ticks = chart.yAxis->tickVector();
        ASSERT_FALSE(ticks.isEmpty()) << c.legend;
        // Ticks start at the lower bound and follow one another by exactly s.
        EXPECT_DOUBLE_EQ(ticks.front(), expected.Min) << c.legend;
        for (qsizetype k = 1; k < ticks.size(); ++k)
            EXPECT_NEAR(ticks[k] - ticks[k - 1], s, 1e-9) << c.legend;
        const QString first = chart.yAxis->tickVectorLabels().front();
        EXPECT_EQ(first.contains(QLatin1Char('.')), c.step.Format == "0.0") << c.legend;
    }
}

TEST(ChartPlot, ResizingRoundsTheValueAxisForTheNewLength) {
    ChartOnScreen on({600, 600});
    ChartPlot& chart = on.chart;
    chart.SetValueStep({0.1, "0.0"});
    chart.SetValueRange(3.87, 12.64);
    chart.Redraw();
    const double tallStep = chart.LabelStep();

    // Resizing alone, without a Redraw, recomputes the step and bounds for the 120-pixel height.
    chart.resize(600, 120);
    const double shortStep = chart.LabelStep();
    EXPECT_GT(shortStep, tallStep) << "a shorter axis writes fewer labels";
    const AxisBounds expected =
        SecondPassBounds(3.87, 12.64, 0.1, shortStep, chart.axisRect()->height());
    EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, expected.Max);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, expected.Min);
}

// Locks nest like a counter: two LockRedraw calls need two UnlockRedraw calls, a Redraw while
// locked draws nothing, and the last unlock draws.
TEST(ChartPlot, LockedChartDrawsOnTheLastUnlock) {
    ChartOnScreen on;
    ChartPlot& chart = on.chart;
    chart.SetValueRange(3, 9);
    chart.LockRedraw();
    chart.LockRedraw();
    chart.Redraw();
    EXPECT_EQ(chart.DrawPass(), 0);
    chart.UnlockRedraw();
    EXPECT_EQ(chart.DrawPass(), 0) << "still locked once";
    chart.UnlockRedraw();
    EXPECT_GE(chart.DrawPass(), 2);
}

// Spans of 60 intervals: 5 min, 20 min, 11 h and 12 days.
TEST(ChartPlot, TimeAxisCountsWholeTimeUnits) {
    struct Case {
        int interval;
        const char* unit;
        double seconds;
    };
    // Sixty intervals span 300 s, 1200 s = 20 min, 39 600 s = 11 h and 1 036 800 s = 12 days; each
    // tick must be a whole number of the chosen unit and be labelled in it.
    const Case cases[] = {
        {5, "Seconds", 1}, {20, "Minutes", 60}, {660, "Hours", 3600}, {17280, "Days", 86400}};
    for (const Case& c : cases) {
        // 61 records give 60 intervals, so the automatic x range ends at 60 times the interval.
        PageFixture f(61, c.interval);
        ASSERT_EQ(f.Build({GraphMode::Time, GraphKind::SalinityTemperature}), GraphOutcome::Drawn);
        for (ChartPlot* chart : {&f.page->Upper(), &f.page->Lower()}) {
            EXPECT_EQ(chart->XTitleLines(), QStringList{QString::fromLatin1(c.unit)});
            const QVector<double> ticks = chart->xAxis->tickVector();
            const QVector<QString> labels = chart->xAxis->tickVectorLabels();
            ASSERT_GE(ticks.size(), 2) << c.unit;
            for (qsizetype k = 0; k < ticks.size(); ++k) {
                const double units = ticks[k] / c.seconds;
                EXPECT_NEAR(units, std::round(units), 1e-9) << c.unit;
                EXPECT_EQ(labels[k], QString::number(std::llround(units))) << c.unit;
            }
        }
        EXPECT_DOUBLE_EQ(f.page->Upper().xAxis->range().upper, 60.0 * c.interval)
            << "automatic from 0 to the last point";
        EXPECT_DOUBLE_EQ(f.page->Upper().xAxis->range().lower, 0);
    }
}

TEST(ChartPlot, DepthAxisStepsByTenthsBelowFiveMetres) {
    ChartOnScreen on;
    ChartPlot& chart = on.chart;
    chart.SetMode(ChartPlot::Mode::Depth);
    // A window of 3.2 m gives labels with a decimal point; 80 m gives whole metres.
    chart.SetXWindow(0, 3.2);
    chart.Redraw();
    for (const QString& label : chart.xAxis->tickVectorLabels())
        EXPECT_TRUE(label.contains(QLatin1Char('.'))) << label.toStdString();

    chart.SetXWindow(0, 80);
    chart.Redraw();
    for (const QString& label : chart.xAxis->tickVectorLabels())
        EXPECT_FALSE(label.contains(QLatin1Char('.'))) << label.toStdString();
}

TEST(ChartPlot, FooterCarriesCastLabelAndTwoLineXTitle) {
    ChartOnScreen on;
    ChartPlot& chart = on.chart;
    chart.SetMode(ChartPlot::Mode::Depth);
    // The carriage return splits the title into two lines.
    chart.SetXTitleDepth(QStringLiteral("Depth\rmeters"));
    chart.SetCastLabel(true, true);
    chart.Redraw();
    EXPECT_EQ(chart.XTitleLines(), (QStringList{"Depth", "meters"}));
    EXPECT_EQ(chart.CastLabelText(), QStringLiteral("Up-cast selected"));

    // Both lines and the cast label are written under the plot.
    const QImage before = test::Grab(chart);
    chart.SetXTitleDepth(QStringLiteral("Depth"));
    chart.SetCastLabel(false, false);
    chart.Redraw();
    const QImage after = test::Grab(chart);
    // The footer starts one pixel below the outer rectangle of the axes; changing the title and
    // cast label must change the pixels there.
    const int footerTop = chart.axisRect()->outerRect().bottom() + 1;
    EXPECT_NE(before.copy(0, footerTop, before.width(), before.height() - footerTop),
              after.copy(0, footerTop, after.width(), after.height() - footerTop));
}

// The parts of a cast are bands of colour behind the line, the whole height
// of the plot: a loop from 10 to 20 reddens that stretch and nothing beside.
TEST(ChartPlot, CastMarksAreBandsBehindTheLine) {
    ChartOnScreen on;
    ChartPlot& c = on.chart;
    // One loop mark from x 10 to 20.
    c.SetCastMarks({{CastMarkKind::Loop, 10, 20}});
    c.Redraw();
    c.replot();
    const QImage image = c.toPixmap().toImage();
    const QRect plot = c.axisRect()->rect();
    // Mean red less blue down a column of the plot.
    const auto redness = [&](double x) {
        const int px = static_cast<int>(c.xAxis->coordToPixel(x));
        double sum = 0;
        int n = 0;
        // Two pixels at the top and bottom of the plot are left out of the column.
        for (int py = plot.top() + 2; py < plot.bottom() - 2; ++py, ++n) {
            const QColor colour = image.pixelColor(px, py);
            sum += colour.red() - colour.blue();
        }
        return sum / n;
    };
    // Columns inside the loop must be clearly redder than columns on either side of it.
    EXPECT_GT(redness(15), redness(25) + 20);
    EXPECT_GT(redness(12), redness(5) + 20);
    EXPECT_EQ(c.CastMarks().size(), 1u);

    c.SetCastMarks({});
    c.replot();
    const QImage plain = c.toPixmap().toImage();
    const int px = static_cast<int>(c.xAxis->coordToPixel(15));
    // With the marks cleared, one row inside and one outside 10..20 must show the same background
    // colour.
    const int py = (plot.top() + plot.bottom()) / 2 + 7;
    EXPECT_EQ(plain.pixelColor(px, py),
              plain.pixelColor(static_cast<int>(c.xAxis->coordToPixel(25)), py));
}

}  // namespace
}  // namespace vx
