/*
 * Checks BuildGraph on small in-memory files. Time graphs place each record at (measurement number
 * − series' first number) × interval. Depth graphs keep only the new extreme depths of the
 * selected cast. T-S diagrams plot salinity against temperature and mark the standard depths
 * passed. Each test adds series and calls Select before building, since the builder reads the
 * selection and its turn index.
 */
#include <gtest/gtest.h>

#include "GraphTestFile.h"
#include "graphs/GraphBuilder.h"
#include "equations/Equations.h"

namespace vx {
namespace {

using test::GraphTestFile;
using V = std::vector<double>;

constexpr GraphState kTime{GraphMode::Time, GraphKind::SalinityTemperature};
constexpr GraphState kDepth{GraphMode::Depth, GraphKind::SalinityTemperature};
constexpr GraphState kTs{GraphMode::Depth, GraphKind::DepthOrTs};

// Automatic ranges and the default standard depths make each result depend only on the file and
// the state.
Graph Build(GraphTestFile& f, GraphState state) {
    return BuildGraph(f.s, f.cat, state, AutomaticRanges(f.s), kDefaultStdDepths);
}

TEST(TimeGraph, PlacesMeasurementsByNumberAndInterval) {
    GraphTestFile f;
    f.AddSeries(1, 5, {{1, 10, 34}, {2, 9, 34.5}});
    // Measurement 12 is missing: its place on the time axis stays empty.
    f.AddSeries(10, 30, {{1, 12, 33}, {2, 11, 33.5}, {4, 9, 34}});
    // Store index 4 is the third record of series 2. Renumbering it 13 gives X = (13 − 10) × 30 =
    // 90, while 10 and 11 land on 0 and 30.
    f.s.Store.RecordAt(4).MeasNo = 13;
    f.Select(2);

    const Graph g = Build(f, kTime);
    ASSERT_EQ(g.Outcome, GraphOutcome::Drawn);
    EXPECT_EQ(g.Upper.X, (V{0, 30, 90}));
    EXPECT_EQ(g.Upper.Y, (V{12, 11, 9})) << "temperature above";
    EXPECT_EQ(g.Lower.X, g.Upper.X);
    EXPECT_EQ(g.Lower.Y, (V{33, 33.5, 34})) << "salinity below";
    EXPECT_EQ(g.Plan.X.XStep, 30);
    EXPECT_EQ(g.Plan.X.Title, "Seconds");
    EXPECT_TRUE(g.Plan.AscendingX);
}

TEST(TimeGraph, ZeroIntervalStepsByATenthOfTwoSeconds) {
    GraphTestFile f;
    f.AddSeries(1, 0, {{1, 10}, {2, 9}, {3, 8}, {4, 7}});
    f.Select(1);
    // With a zero interval the records are spaced 0.2 s apart, so record k sits at 0.2 × k.
    const Graph g = Build(f, kTime);
    ASSERT_EQ(g.Upper.Size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(g.Upper.X[k], 0.2 * static_cast<double>(k));
    EXPECT_DOUBLE_EQ(g.Plan.X.XStep, 0.2);
}

TEST(TimeGraph, LongRecordTakesItsTimeUnitFromTheSpan) {
    GraphTestFile f;
    f.AddSeries(1, 600, {{1, 10}, {2, 9}, {3, 8}});  // 20 minutes, 10 min steps
    f.Select(1);
    EXPECT_EQ(Build(f, kTime).Plan.X.Title, "Minutes");
}

TEST(DepthGraph, DownCastDrawsOnlyNewGreatestDepths) {
    GraphTestFile f;
    // Down to 6 m, back up to 3 m, down to 9 m (the deepest), then up.
    f.AddSeries(1, 1,
                {{1, 20}, {4, 19}, {6, 18}, {5, 17}, {3, 16}, {6, 15}, {7, 14}, {9, 13}, {2, 12}});
    f.Select(1);
    // The turn is the deepest record, 9 m, which is eighth in the selection and so index 7.
    ASSERT_EQ(f.s.Sel.TurnIndex, 7);

    const Graph g = Build(f, kDepth);
    // The 5 and 3 m records and the second 6 m are dropped, since only depths greater than every
    // earlier one are kept.
    EXPECT_EQ(g.Upper.X, (V{1, 4, 6, 7, 9}));
    EXPECT_EQ(g.Upper.Y, (V{20, 19, 18, 14, 13}));
    EXPECT_EQ(g.Lower.Y, (V{35, 35, 35, 35, 35}));
    EXPECT_EQ(g.Plan.X.CastLabel, "Down-cast selected");
    EXPECT_EQ(g.Plan.X.Title, "Decibars");
}

TEST(DepthGraph, UpCastRunsFromTheDeepestToTheLastSelected) {
    GraphTestFile f;
    f.AddSeries(1, 1, {{1, 20}, {8, 14}, {10, 12}, {7, 15}, {8, 16}, {4, 17}, {4, 18}, {0.5, 19}});
    // The 10 m record starts the up cast, so the 1 and 8 m records before it are left out.
    f.Select(1, true);

    const Graph g = Build(f, kDepth);
    EXPECT_EQ(g.Upper.X, (V{10, 7, 4, 0.5})) << "returns downwards and equal depths are left out";
    EXPECT_EQ(g.Upper.Y, (V{12, 15, 17, 19}));
    EXPECT_EQ(g.Plan.X.CastLabel, "Up-cast selected");
}

TEST(TsDiagram, FollowsTheCastAndRemembersTheStandardDepthsPassed) {
    GraphTestFile f;
    f.AddSeries(1, 1,
                {{1.5, 20, 33},
                 {2.5, 19, 33.2},
                 {4, 18, 33.4},
                 {3, 18.5, 33.3},
                 {6, 17, 33.6},
                 {12, 15, 34},
                 {16, 14, 34.2}});
    f.Select(1);

    const Graph g = Build(f, kTs);
    EXPECT_EQ(g.Plan.Mode, ChartMode::Ts);
    EXPECT_EQ(g.Upper.X, (V{33, 33.2, 33.4, 33.6, 34, 34.2}));
    EXPECT_EQ(g.Upper.Y, (V{20, 19, 18, 17, 15, 14}));
    EXPECT_EQ(g.Lower.Size(), 0u);
    // From the first standard depth not shallower than 1.5 m: 2 at 2.5 m,
    // 3 at 4 m, 5 at 6 m, 7 and 10 both passed between 6 and 12 m, 15 at 16 m.
    const std::vector<StdDepthMark> want = {{1, 2}, {2, 3}, {3, 5}, {4, 7}, {4, 10}, {5, 15}};
    // Each mark pairs the index of a plotted point with a standard depth that point reaches; the
    // unplotted 3 m record takes no index.
    EXPECT_EQ(g.Marks, want);
}

TEST(TsDiagram, UpCastWalksTheStandardDepthsUpwards) {
    GraphTestFile f;
    f.AddSeries(1, 1, {{2, 20}, {22, 10}, {18, 11}, {9, 12}, {4, 13}, {1, 14}});
    f.Select(1, true);
    const Graph g = Build(f, kTs);
    EXPECT_EQ(g.Upper.Y, (V{10, 11, 12, 13, 14}));
    // From the last standard depth not deeper than 22 m: 20 is passed at 18 m.
    const std::vector<StdDepthMark> want = {{1, 20}, {2, 15}, {2, 10}, {3, 7},
                                            {3, 5},  {4, 3},  {4, 2},  {4, 1}};
    // Going up, a mark takes the first plotted point at or above its depth: 15 and 10 go to point
    // 2 at 9 m, and 3, 2 and 1 go to point 4.
    EXPECT_EQ(g.Marks, want);
}

TEST(DerivedValues, ConcentrationAndDensityUseTheSelectedSeries) {
    GraphTestFile f;
    f.AddSeries(1, 1, {{1, 10, 30}, {5, 8, 31}}, 760);
    f.AddSeries(3, 1, {{2, 12, 34}, {6, 6, 35}}, 700);
    f.s.Settings.DensityInSitu = false;
    f.Select(2);
    f.s.Store.CurrentSeries = 1;  // another series is current elsewhere

    const Graph ox = Build(f, {GraphMode::Time, GraphKind::Oxygen});
    ASSERT_EQ(ox.Upper.Size(), 2u);
    // Solubility uses the second record of series 2 and that series' air pressure of 700, not
    // series 1's 760, and is scaled by the stored 90 %.
    EXPECT_DOUBLE_EQ(ox.Upper.Y[1], 90 * OxygenSolubility(35, 6, 700, 6, OxygenUnit::MgPerL) / 100);
    EXPECT_EQ(ox.Lower.Y, (V{90, 90})) << "the stored saturation below";

    const Graph sv = Build(f, {GraphMode::Time, GraphKind::SoundVelDensity});
    EXPECT_EQ(sv.Upper.Y, (V{1502, 1506}));
    // DensityInSitu false selects sigma-t, here taken from the first record's salinity 34,
    // temperature 12 and pressure 2.
    EXPECT_DOUBLE_EQ(sv.Lower.Y[0], DensityAnomaly(34, 12, 2, DensityFormula::SigmaT));
    EXPECT_EQ(f.s.Store.CurrentSeries, 1) << "the current series is put back";
}

TEST(BuildGraph, SingleMeasurementAndNoFileDrawNothing) {
    GraphTestFile f;
    f.AddSeries(1, 1, {{1, 10}, {2, 9}});
    f.s.Sel.SelFirst = f.s.Sel.SelLast = 1;
    const Graph one = Build(f, kTime);
    EXPECT_EQ(one.Outcome, GraphOutcome::OneMeasurement);
    EXPECT_EQ(one.Upper.Size(), 0u);

    GraphTestFile none;
    none.s.Store.Loaded = false;
    const Graph empty = Build(none, kDepth);
    EXPECT_EQ(empty.Outcome, GraphOutcome::NoFile);
    EXPECT_EQ(empty.Upper.Size(), 0u);
    EXPECT_EQ(empty.Plan.Upper.Title, "Temperature (°C)") << "titles stay";
}

TEST(BuildGraph, StaleTurnIndexIsKeptInsideTheSelection) {
    GraphTestFile f;
    f.AddSeries(1, 1, {{1, 10}, {3, 9}, {2, 8}});
    f.Select(1);
    // A turn far beyond the three records acts as the last one: the down cast walks 1, 3, 2 m and
    // keeps 1 and 3.
    f.s.Sel.TurnIndex = 500;
    const Graph g = Build(f, kDepth);
    EXPECT_EQ(g.Upper.X, (V{1, 3}));
}

}  // namespace
}  // namespace vx
