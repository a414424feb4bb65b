/*
 * Checks the cast marks laid over a salinity-temperature graph of a generated cast whose soak,
 * down, up and loop measurements are known in advance. Drawn stores the cast, selects it, computes
 * its statistics and picks catalogue entries. View then builds the graph and turns its plan, plus
 * any kept boundaries, into marks and legend lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/ChannelCatalogue.h"
#include "graphs/CastMarks.h"
#include "graphs/GraphBuilder.h"
#include "seawater/SelectionOps.h"
#include "support/CastGenerator.h"

namespace vx {
namespace {

struct Drawn {
    Session s;
    ChannelCatalogue cat;
    test::GeneratedCast truth = test::GenerateCast(test::CastRecipe{});

    explicit Drawn(bool upCast = false) {
        test::StoreCasts(s, {truth});
        s.Sel.MaskShallow = false;
        SelectWholeSeries(s, 1);
        s.Sel.UpCast = upCast;
        ComputeSelectionStats(s);
        cat.SelectEntries(s);
    }
    // A failed graph build is reported here before its plan is turned into marks.
    CastView View(GraphMode mode, const CastFile& kept = {}) {
        const GraphState state{mode, GraphKind::SalinityTemperature};
        const Graph g = BuildGraph(s, cat, state, AutomaticRanges(s), kDefaultStdDepths);
        EXPECT_EQ(g.Outcome, GraphOutcome::Drawn);
        return CastViewOf(s, g.Plan, kept);
    }
};

// Returns the first mark of the kind, or null when none is drawn.
const CastMark* Find(const CastView& v, CastMarkKind kind) {
    const auto it = std::find_if(v.Marks.begin(), v.Marks.end(),
                                 [kind](const CastMark& m) { return m.Kind == kind; });
    return it == v.Marks.end() ? nullptr : &*it;
}

// One measurement a second from measurement 1: measurement n is at n - 1 s.
TEST(CastMarks, ATimeGraphMarksEachPartOverItsMeasurements) {
    // Measurement n sits at n - 1 s, so a part from First to Last spans First - 1.5 to Last - 0.5,
    // half a second either side. The tolerance of 1 allows for boundaries that are found one
    // measurement off.
    Drawn d;
    const CastView v = d.View(GraphMode::Time);
    const struct {
        CastMarkKind kind;
        test::NumberRange truth;
    } parts[] = {{CastMarkKind::Soak, d.truth.Soak},
                 {CastMarkKind::Down, d.truth.Down},
                 {CastMarkKind::Up, d.truth.Up}};
    for (const auto& part : parts) {
        const CastMark* m = Find(v, part.kind);
        ASSERT_TRUE(m) << CastMarkColourName(part.kind);
        EXPECT_NEAR(m->From, part.truth.First - 1.5, 1.0);
        EXPECT_NEAR(m->To, part.truth.Last - 0.5, 1.0);
    }
    const CastMark* loop = Find(v, CastMarkKind::Loop);
    ASSERT_TRUE(loop);
    EXPECT_LE(loop->From, d.truth.Loop.First - 1.5);
    EXPECT_GE(loop->To, d.truth.Loop.Last - 0.5);
    EXPECT_EQ(v.Marks.back().Kind, CastMarkKind::Loop);  // drawn over the parts
    ASSERT_EQ(v.Legend.size(), 1u);
    EXPECT_EQ(v.Legend[0].rfind("Cast: soak 11-70 (yellow), down-cast 71-175 (blue), up-cast "
                                "176-224 (green), loops ",
                                0),
              0u)
        << v.Legend[0];

    // Boundaries the user keeps move the marks.
    CastFile kept;
    kept.Series[1].DownFirst = 80;
    // With DownFirst kept at 80, the mark starts at exactly 80 - 1.5 = 78.5.
    EXPECT_NEAR(Find(d.View(GraphMode::Time, kept), CastMarkKind::Down)->From, 78.5, 1e-9);
}

// The depth choice is pressure: the x axis is the pressure itself.
TEST(CastMarks, ADepthGraphMarksTheLoopDepthsAndNamesTheLayers) {
    // The loop mark must cover the lowest to the highest pressure of the loop's measurements, yet
    // stay under 5 wide.
    Drawn d;
    const CastView v = d.View(GraphMode::Depth);
    const CastMark* loop = Find(v, CastMarkKind::Loop);
    ASSERT_TRUE(loop);
    double lo = 1e9, hi = -1e9;
    for (int n = d.truth.Loop.First; n <= d.truth.Loop.Last; ++n) {
        lo = std::min(lo, d.truth.Samples[n - 1].P);
        hi = std::max(hi, d.truth.Samples[n - 1].P);
    }
    EXPECT_LE(loop->From, lo);
    EXPECT_GE(loop->To, hi);
    EXPECT_LT(loop->To - loop->From, 5.0);  // the loop, not the cast
    const CastMark* down = Find(v, CastMarkKind::Down);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->To, d.truth.Samples[d.truth.Down.Last - 1].P, 1e-9);
    EXPECT_FALSE(Find(v, CastMarkKind::Up));
    ASSERT_EQ(v.Legend.size(), 2u);
    EXPECT_EQ(v.Legend[1].rfind("Layers: mixed layer ", 0), 0u) << v.Legend[1];
    EXPECT_NE(v.Legend[1].find("sound channel axis none"), std::string::npos) << v.Legend[1];

    // The up-cast shown: its depths, no loops.
    Drawn up(true);
    const CastView u = up.View(GraphMode::Depth);
    ASSERT_TRUE(Find(u, CastMarkKind::Up));
    EXPECT_FALSE(Find(u, CastMarkKind::Loop));
}

}  // namespace
}  // namespace vx
