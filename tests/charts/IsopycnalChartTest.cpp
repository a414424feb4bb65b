#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ChartFixture.h"
#include "charts/ChartPlot.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

using test::PageFixture;

constexpr GraphState kTs{GraphMode::Depth, GraphKind::DepthOrTs};

// Pixels of the isopycnals' grey (antialiased shades included) in the plot.
int GreyPixels(ChartPlot& chart) {
    const QImage image = chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect r = chart.axisRect()->rect().adjusted(1, 1, -1, -1);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() == c.green() && c.green() == c.blue() && c.red() >= 120 && c.red() <= 175
                     ? 1
                     : 0;
        }
    return n;
}

// The T-S diagram of a real cast: sigma-t lines at the multiples of the
// step that the window's densities span, each labelled with the density of
// its label's point by the test's own EOS-80; step 0 draws none.
TEST(GraphPage, TsDiagramDrawsLabelledIsopycnals) {
    PageFixture f;
    ASSERT_EQ(f.page->IsopycnalStep(), 0.5) << "the default spacing";
    f.Build(kTs);
    ChartPlot& chart = f.page->Upper();
    const int withLines = GreyPixels(chart);
    const std::vector<Isopycnal> lines = chart.Isopycnals();
    ASSERT_GE(lines.size(), 2u);
    const QCPRange x = chart.xAxis->range(), y = chart.yAxis->range();
    const double lo = ref::Density(x.lower, y.upper, 0) - 1000;
    const double hi = ref::Density(x.upper, y.lower, 0) - 1000;
    for (const Isopycnal& line : lines) {
        EXPECT_NEAR(std::remainder(line.Level, 0.5), 0, 1e-9) << line.Level;
        EXPECT_GE(line.Level, lo);
        EXPECT_LE(line.Level, hi);
        ASSERT_TRUE(line.Labelled);
        EXPECT_TRUE(x.contains(line.LabelX) && y.contains(line.LabelY));
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", ref::Density(line.LabelX, line.LabelY, 0) - 1000);
        EXPECT_EQ(line.Text, text);
    }
    EXPECT_GE(static_cast<double>(lines.size()), std::floor((hi - lo) / 0.5) - 1)
        << "every level the window spans";

    f.page->SetIsopycnalStep(0);
    f.Build(kTs);
    EXPECT_TRUE(chart.Isopycnals().empty());
    EXPECT_GT(withLines, GreyPixels(chart) + 200) << "the lines were drawn";

    f.Build({GraphMode::Depth, GraphKind::SalinityTemperature});
    f.page->SetIsopycnalStep(0.5);
    f.Build({GraphMode::Depth, GraphKind::SalinityTemperature});
    test::Grab(*f.page);
    EXPECT_TRUE(chart.Isopycnals().empty()) << "only the T-S diagram has them";
}

TEST(GraphPage, Teos10TsDiagramHasSigma0Isopycnals) {
    PageFixture f;
    f.Build({GraphMode::Depth, GraphKind::DepthOrTs, true});
    test::Grab(*f.page);
    ChartPlot& chart = f.page->Upper();
    EXPECT_EQ(chart.XTitleLines(), QStringList{"SA (g/kg)"});
    EXPECT_EQ(chart.Title(), QStringLiteral("CT (°C)"));
    ASSERT_FALSE(chart.Isopycnals().empty());
    // At the same window sigma-t and sigma0 differ; the lines carry sigma0.
    for (const Isopycnal& line : chart.Isopycnals())
        EXPECT_NEAR(DensityOnScale(DensityScale::Sigma0, line.LabelX, line.LabelY), line.Level,
                    1e-6);
}

}  // namespace
}  // namespace vx
