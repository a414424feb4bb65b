#include <gtest/gtest.h>

#include <cmath>

#include "GraphTestFile.h"
#include "graphs/GraphBuilder.h"
#include "graphs/GraphMenus.h"
#include "support/GswReference.h"

namespace vx {
namespace {

using test::GraphTestFile;

// A placed cast and gsw's SA, CT, sigma0 and N2 of its measurements.
struct PlacedCast {
    GraphTestFile f;
    std::vector<std::array<double, 4>> gsw;

    PlacedCast() {
        f.AddSeries(1, 1, {{5, 16, 35.2}, {60, 13, 35.4}, {250, 9, 35.1}, {700, 5, 34.8}});
        f.s.Store.Ref(1).StartLat = -12.5;
        f.s.Store.Ref(1).StartLon = 75.0;
        f.Select(1);
        gsw = test::GswColumns(
            "1 35.2 16 5 75 -12.5\n1 35.4 13 60 75 -12.5\n"
            "1 35.1 9 250 75 -12.5\n1 34.8 5 700 75 -12.5\n");
    }
    Graph Build(GraphMode mode, GraphKind kind) {
        return BuildGraph(f.s, f.cat, {mode, kind}, AutomaticRanges(f.s), kDefaultStdDepths);
    }
};

// The TEOS-10 pairs against depth and time: CT over SA, sigma0 over N2,
// each value gsw's, N2 a gap at the series' last measurement, and every
// value axis spanning its own points.
TEST(Teos10Graphs, DepthAndTimeGraphsShowGswValues) {
    PlacedCast c;
    ASSERT_EQ(c.gsw.size(), 4u);
    for (GraphMode mode : {GraphMode::Depth, GraphMode::Time}) {
        const Graph sal = c.Build(mode, GraphKind::Teos10Salinity);
        ASSERT_EQ(sal.Outcome, GraphOutcome::Drawn);
        EXPECT_EQ(sal.Plan.Upper.Title, "CT (°C)");
        EXPECT_EQ(sal.Plan.Lower.Title, "SA (g/kg)");
        const Graph den = c.Build(mode, GraphKind::Teos10Density);
        EXPECT_EQ(den.Plan.Upper.Title, "σ0 (kg/m³)");
        EXPECT_EQ(den.Plan.Lower.Title, "N² (1/s²)");
        ASSERT_EQ(sal.Upper.Size(), 4u);
        ASSERT_EQ(den.Lower.Size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(sal.Upper.Y[k], c.gsw[k][1], 1e-9) << "CT " << k;
            EXPECT_NEAR(sal.Lower.Y[k], c.gsw[k][0], 1e-9) << "SA " << k;
            EXPECT_NEAR(den.Upper.Y[k], c.gsw[k][2], 1e-8) << "sigma0 " << k;
            if (k < 3) {
                EXPECT_NEAR(den.Lower.Y[k], c.gsw[k][3], 1e-9 * std::abs(c.gsw[k][3]) + 1e-12)
                    << "N2 " << k;
            }
        }
        EXPECT_TRUE(std::isnan(den.Lower.Y[3])) << "no N2 below the last measurement";
        EXPECT_EQ(sal.Plan.Lower.Range, (MinMax{c.gsw[3][0], c.gsw[1][0]})) << "SA follows";
        EXPECT_EQ(sal.Plan.Upper.Range, (MinMax{c.gsw[3][1], c.gsw[0][1]})) << "CT follows";
        const MinMax n2 = den.Plan.Lower.Range;
        EXPECT_EQ(n2.Min, std::min({c.gsw[0][3], c.gsw[1][3], c.gsw[2][3]}));
        EXPECT_EQ(n2.Max, std::max({c.gsw[0][3], c.gsw[1][3], c.gsw[2][3]}));
        // N2 of 1e-5 1/s2 and less needs more than one decimal on its axis.
        EXPECT_LE(den.Plan.Lower.Step.Increment, (n2.Max - n2.Min) / 5);
    }
}

TEST(Teos10Graphs, WithoutAPositionTheSaChartSaysSaIsSr) {
    PlacedCast c;
    c.f.s.Store.Ref(1).StartLat = c.f.s.Store.Ref(1).StartLon = kMissing;
    const Graph g = c.Build(GraphMode::Depth, GraphKind::Teos10Salinity);
    EXPECT_NE(g.Plan.Lower.Title.find("SA = SR (no position)"), std::string::npos);
    EXPECT_NEAR(g.Lower.Y[0], 35.2 * 35.16504 / 35, 1e-12);
}

TEST(Teos10Graphs, MenuItemsOnlyWithTheTeos10Option) {
    PlacedCast c;
    for (GraphMode mode : {GraphMode::Time, GraphMode::Depth})
        for (GraphKind kind : {GraphKind::Teos10Salinity, GraphKind::Teos10Density}) {
            EXPECT_FALSE(GraphMenuItemFor(mode, kind, c.f.s).Visible);
            EXPECT_TRUE(GraphMenuItemFor(mode, kind, c.f.s, true).Visible);
        }
    EXPECT_EQ(GraphMenuItemFor(GraphMode::Depth, GraphKind::Teos10Salinity, c.f.s, true).Caption,
              "S&A / CT (TEOS-10)");
    // A temperature-depth logger has no density: no TEOS-10 graphs.
    GraphTestFile logger(ch::Temperature | ch::Pressure);
    EXPECT_FALSE(
        GraphMenuItemFor(GraphMode::Time, GraphKind::Teos10Density, logger.s, true).Visible);
}

}  // namespace
}  // namespace vx
