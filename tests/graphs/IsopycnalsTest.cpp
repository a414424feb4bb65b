#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "GraphTestFile.h"
#include "graphs/GraphBuilder.h"
#include "graphs/Isopycnals.h"
#include "support/GswReference.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

// sigma-t from the test's own EOS-80 (UNESCO 1983), not the program's.
double RefSigmaT(double s, double t) {
    return ref::Density(s, t, 0) - 1000.0;
}

// The multiples of `step` from lo to hi, counted by the test.
std::vector<double> Multiples(double lo, double hi, double step) {
    std::vector<double> m;
    for (double k = std::ceil(lo / step); k * step <= hi; ++k)
        m.push_back(k * step);
    return m;
}

std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// sigma-t lines of open-ocean and brackish windows; below about 2.6 degC
// brackish water of salinity 5 gets denser as it warms, where solving for
// temperature would find two lines.
TEST(Isopycnals, SigmaTLinesLieOnTheirLevelsAndCarryThem) {
    struct Case {
        TsWindow w;
        double step;
        int decimals;
        const char* legend;
    };
    const Case cases[] = {
        {{33.2, 35.8, 1.5, 24.5}, 0.5, 1, "open ocean"},
        {{2.05, 9.95, -1.0, 14.0}, 1.0, 0, "brackish, maximum density inside"},
        {{34.52, 34.71, 2.1, 3.3}, 0.02, 2, "a zoom into deep water"},
    };
    for (const Case& c : cases) {
        const std::vector<Isopycnal> lines = TraceIsopycnals(DensityScale::SigmaT, c.w, c.step);
        ASSERT_FALSE(lines.empty()) << c.legend;
        for (const Isopycnal& line : lines) {
            std::size_t vertices = 0;
            for (std::size_t k = 0; k < line.X.size(); ++k) {
                if (std::isnan(line.X[k]))
                    continue;
                ++vertices;
                ASSERT_NEAR(RefSigmaT(line.X[k], line.Y[k]), line.Level, 1e-6)
                    << c.legend << " level " << line.Level << " at " << line.X[k] << ", "
                    << line.Y[k];
            }
            EXPECT_GT(vertices, 10u) << c.legend;
            ASSERT_TRUE(line.Labelled) << c.legend;
            EXPECT_GE(line.LabelX, c.w.XMin);
            EXPECT_LE(line.LabelX, c.w.XMax);
            EXPECT_GE(line.LabelY, c.w.YMin);
            EXPECT_LE(line.LabelY, c.w.YMax);
            // The label's number is the density at the label's point.
            EXPECT_EQ(line.Text, Fixed(RefSigmaT(line.LabelX, line.LabelY), c.decimals))
                << c.legend;
        }
    }
}

TEST(Isopycnals, LevelsAreTheMultiplesOfTheStepInsideTheWindow) {
    // Open ocean: density falls with temperature and grows with salinity,
    // so the window's extremes are two of its corners.
    const TsWindow w{33.2, 35.8, 1.5, 24.5};
    const double lo = RefSigmaT(33.2, 24.5), hi = RefSigmaT(35.8, 1.5);
    const std::vector<double> want = Multiples(lo, hi, 0.5);
    ASSERT_GE(want.size(), 8u);
    const DensitySpan span = DensitySpanIn(DensityScale::SigmaT, w);
    EXPECT_NEAR(span.Min, lo, 1e-6);
    EXPECT_NEAR(span.Max, hi, 1e-6);
    std::vector<double> drawn;
    for (const Isopycnal& line : TraceIsopycnals(DensityScale::SigmaT, w, 0.5))
        drawn.push_back(line.Level);
    ASSERT_EQ(drawn.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_DOUBLE_EQ(drawn[k], want[k]);

    EXPECT_EQ(IsopycnalLevels(24.5, 26.9, 0.5), (std::vector<double>{24.5, 25, 25.5, 26, 26.5}))
        << "a level on the edge counts";
    EXPECT_TRUE(IsopycnalLevels(24, 27, 0).empty());
    EXPECT_TRUE(IsopycnalLevels(24, 27, -0.5).empty());
    EXPECT_TRUE(TraceIsopycnals(DensityScale::SigmaT, w, 0).empty()) << "step 0: none";
    // Too fine a step for the span: every sixth multiple of 0.1 (0, 0.6, ...).
    const std::vector<double> thinned = IsopycnalLevels(0, 30, 0.1);
    ASSERT_LE(thinned.size(), kMaxIsopycnals);
    ASSERT_EQ(thinned.size(), 51u);
    for (std::size_t k = 0; k < thinned.size(); ++k)
        EXPECT_NEAR(thinned[k], 0.6 * static_cast<double>(k), 1e-9);

    EXPECT_EQ(IsopycnalText(26.5, 0.5), "26.5");
    EXPECT_EQ(IsopycnalText(26, 1), "26");
    EXPECT_EQ(IsopycnalText(25.25, 0.25), "25.25");
    EXPECT_EQ(IsopycnalText(25.2, 0.2), "25.2");
}

// sigma0 of the CT-SA diagram: every vertex and label point against gsw.
TEST(Isopycnals, Sigma0LinesAgreeWithGsw) {
    const TsWindow w{33.9, 36.4, -1.5, 22};
    const std::vector<Isopycnal> lines = TraceIsopycnals(DensityScale::Sigma0, w, 0.5);
    ASSERT_GE(lines.size(), 8u);
    std::vector<std::array<double, 2>> points;
    std::vector<double> levels;
    for (const Isopycnal& line : lines) {
        for (std::size_t k = 0; k < line.X.size(); k += 7)
            if (!std::isnan(line.X[k])) {
                points.push_back({line.X[k], line.Y[k]});
                levels.push_back(line.Level);
            }
        ASSERT_TRUE(line.Labelled);
        points.push_back({line.LabelX, line.LabelY});
        levels.push_back(line.Level);
    }
    const std::vector<double> gsw = test::GswSigma0(points);
    ASSERT_EQ(gsw.size(), points.size());
    for (std::size_t k = 0; k < gsw.size(); ++k)
        ASSERT_NEAR(gsw[k], levels[k], 1e-8) << "at SA " << points[k][0] << ", CT " << points[k][1];
}

// The TEOS-10 choice draws the cast in (SA, CT) of gsw, its axes follow
// those points and its isopycnals are sigma0; the ordinary diagram keeps
// salinity and temperature with sigma-t.
TEST(TsDiagram, Teos10ChoiceDrawsAbsoluteSalinityAndConservativeTemperature) {
    test::GraphTestFile f;
    f.AddSeries(1, 1, {{2, 18, 35.1}, {50, 12, 35.3}, {200, 8, 35.0}, {800, 4, 34.6}});
    f.s.Store.Ref(1).StartLat = 20.5;
    f.s.Store.Ref(1).StartLon = -30.25;
    f.Select(1);
    GraphState state{GraphMode::Depth, GraphKind::DepthOrTs};

    const Graph ordinary = BuildGraph(f.s, f.cat, state, AutomaticRanges(f.s), kDefaultStdDepths);
    EXPECT_EQ(ordinary.Plan.Isopycnals, DensityScale::SigmaT);
    EXPECT_EQ(ordinary.Upper.X, (std::vector<double>{35.1, 35.3, 35.0, 34.6}));

    state.Teos10 = true;
    const Graph g = BuildGraph(f.s, f.cat, state, AutomaticRanges(f.s), kDefaultStdDepths);
    ASSERT_EQ(g.Outcome, GraphOutcome::Drawn);
    EXPECT_EQ(g.Plan.Isopycnals, DensityScale::Sigma0);
    EXPECT_EQ(g.Plan.X.Title, "SA (g/kg)");
    EXPECT_EQ(g.Plan.Upper.Title, "CT (°C)");
    const auto want = test::GswColumns(
        "1 35.1 18 2 -30.25 20.5\n1 35.3 12 50 -30.25 20.5\n"
        "1 35.0 8 200 -30.25 20.5\n1 34.6 4 800 -30.25 20.5\n");
    ASSERT_EQ(want.size(), 4u);
    ASSERT_EQ(g.Upper.Size(), 4u);
    double saMin = 1e9, saMax = -1e9, ctMin = 1e9, ctMax = -1e9;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(g.Upper.X[k], want[k][0], 1e-9) << "SA of point " << k;
        EXPECT_NEAR(g.Upper.Y[k], want[k][1], 1e-9) << "CT of point " << k;
        saMin = std::min(saMin, want[k][0]);
        saMax = std::max(saMax, want[k][0]);
        ctMin = std::min(ctMin, want[k][1]);
        ctMax = std::max(ctMax, want[k][1]);
    }
    EXPECT_NEAR(g.Plan.X.Bounds.Min, saMin, 1e-9);
    EXPECT_NEAR(g.Plan.X.Bounds.Max, saMax, 1e-9);
    EXPECT_NEAR(g.Plan.Upper.Range.Min, ctMin, 1e-9);
    EXPECT_NEAR(g.Plan.Upper.Range.Max, ctMax, 1e-9);

    // Without a position SA = SR, and the diagram says so under its axis.
    f.s.Store.Ref(1).StartLat = f.s.Store.Ref(1).StartLon = kMissing;
    const Graph unplaced = BuildGraph(f.s, f.cat, state, AutomaticRanges(f.s), kDefaultStdDepths);
    EXPECT_EQ(unplaced.Plan.X.Title, "SA (g/kg)\rSA = SR (no position)");
    EXPECT_NEAR(unplaced.Upper.X[2], 35.0 * 35.16504 / 35, 1e-12);
}

}  // namespace
}  // namespace vx
