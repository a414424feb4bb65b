// The vertical axis (time units, labels, automatic range, zoom, pan and a
// live point outside a fixed range) and the channel axes (bands, dragging,
// ranges and label steps), without pixels.
#include <gtest/gtest.h>

#include <vector>

#include "multigraph/AxisBands.h"
#include "multigraph/VerticalAxis.h"

namespace vx {
namespace {

// Both ends are compared within 1e-9 so floating rounding does not fail a case; the legend names
// the case on failure.
void ExpectBounds(const AxisBounds& b, double min, double max, const char* legend) {
    EXPECT_NEAR(b.Min, min, 1e-9) << legend;
    EXPECT_NEAR(b.Max, max, 1e-9) << legend;
}

// The span in seconds is span points times step. 399 x 2 = 798 s gives minutes and a label every
// 30 points (60 s); 299 x 2 = 598 s, under 600, gives seconds; 5 x 60 = 300 s would be seconds by
// span, but a step of 60 s forces minutes; 600 x 60 = 36000 s gives hours, a label every 60
// points; 1000 x 900 = 900000 s, beyond ten days, gives days, a label every 96 points (86400 s).
TEST(TimeUnit, ChosenFromSpanAndStep) {
    struct Case {
        const char* legend;
        double spanPoints, step;
        char letter;
        const char* name;
        double labelIncrement;
    };
    const Case cases[] = {
        {"400 points of 2 s are labelled in minutes", 399, 2, 'm', "minutes", 30},
        {"under 600 s with short steps: seconds", 299, 2, 's', "seconds", 1},
        {"a step of a minute is never labelled in seconds", 5, 60, 'm', "minutes", 1},
        {"36000 s: hours", 600, 60, 'h', "hours", 60},
        {"beyond ten days: days", 1000, 900, 'd', "days", 96},
        {"steps of an hour: hours", 10, 3600, 'h', "hours", 1},
    };
    for (const Case& c : cases) {
        const TimeUnitChoice u = MultigraphTimeUnit(c.spanPoints, c.step);
        EXPECT_EQ(u.Letter, c.letter) << c.legend;
        EXPECT_EQ(u.Name, c.name) << c.legend;
        EXPECT_DOUBLE_EQ(TimeLabelIncrement(u, c.step), c.labelIncrement) << c.legend;
    }
}

// Only zero carries the unit; other values use Decimals and Separator, so 2.5 with ',' reads
// "2,5". On a time axis a value is a point index: 30 points x 2 s = 60 s reads "1" minute, 45 x 2
// = 90 s = 1.5 minutes reads "2".
TEST(VerticalLabel, UnitAtZeroAndRoundedTimes) {
    VerticalLabelStyle depth;
    depth.Decimals = 1;
    depth.Separator = ',';
    EXPECT_EQ(VerticalLabel(0, depth), "0 m");
    EXPECT_EQ(VerticalLabel(2.5, depth), "2,5");
    depth.Decimals = 0;
    EXPECT_EQ(VerticalLabel(12, depth), "12");

    VerticalLabelStyle time;
    time.Base = GraphBase::Time;
    time.Unit = MultigraphTimeUnit(399, 2);
    time.StepSeconds = 2;
    EXPECT_EQ(VerticalLabel(0, time), "0 m");
    EXPECT_EQ(VerticalLabel(30, time), "1") << "30 points of 2 s";
    EXPECT_EQ(VerticalLabel(45, time), "2") << "1.5 minutes rounded";
}

TEST(VerticalAxis, AutomaticRange) {
    struct Case {
        const char* legend;
        GraphBase base;
        std::optional<AxisBounds> depths;
        int count;
        double timeIncrement;
        AxisBounds bounds;
        double increment;
        int decimals;
    };
    const GraphBase depth = GraphBase::Depth, time = GraphBase::Time;
    const Case cases[] = {
        {"from the surface to the deepest", depth, AxisBounds{2, 80}, 50, 1, {0, 80}, 1, 0},
        {"above the surface, short span by 0.1", depth, AxisBounds{-1, 3}, 5, 1, {-1, 3}, 0.1, 1},
        {"a short span stays at least 3 increments",
         depth,
         AxisBounds{0, 0.1},
         2,
         1,
         {0, 0.3},
         0.1,
         1},
        {"no depth yet", depth, std::nullopt, 0, 1, {0, 0.3}, 0.1, 1},
        {"time: point 0 to the last", time, std::nullopt, 400, 30, {0, 399}, 30, 0},
        {"time: few points still 3 increments", time, std::nullopt, 10, 30, {0, 90}, 30, 0},
    };
    for (const Case& c : cases) {
        const VerticalAxis a = AutoVerticalAxis(c.base, c.depths, c.count, c.timeIncrement);
        EXPECT_TRUE(a.Automatic) << c.legend;
        ExpectBounds(a.Bounds, c.bounds.Min, c.bounds.Max, c.legend);
        EXPECT_DOUBLE_EQ(a.Increment, c.increment) << c.legend;
        EXPECT_EQ(a.Decimals, c.decimals) << c.legend;
    }
}

// A zoom takes its two dragged ends in either order and turns automatic off. Dragging -5..1 (span
// 6) clamps the top to the data's 0, and the resulting 0..1 is widened to three increments, 0..3.
TEST(VerticalAxis, ZoomPanAndFollow) {
    const AxisBounds extent{0, 80};
    const VerticalAxis full = AutoVerticalAxis(GraphBase::Depth, extent, 80, 1);

    VerticalAxis z = ZoomVerticalAxis(full, 33, 30, GraphBase::Depth, extent);
    EXPECT_FALSE(z.Automatic);
    ExpectBounds(z.Bounds, 30, 33, "zoomed span under 5");
    EXPECT_EQ(z.Decimals, 1);
    EXPECT_DOUBLE_EQ(z.Increment, 0.1);
    z = ZoomVerticalAxis(full, 10, 10.1, GraphBase::Depth, extent);
    ExpectBounds(z.Bounds, 10, 10.3, "at least 3 increments");
    z = ZoomVerticalAxis(full, -5, 1, GraphBase::Depth, extent);
    ExpectBounds(z.Bounds, 0, 3, "not above the data, by 1 for a dragged span of 6");

    // Panning keeps the width of 10 and stops at the data's extent 0..80; a range wider than the
    // data does not move.
    VerticalAxis fixed = full;
    fixed.Automatic = false;
    fixed.Bounds = {10, 20};
    struct PanCase {
        double delta;
        AxisBounds expected;
        const char* legend;
    };
    for (const PanCase& c : {PanCase{5, {15, 25}, "inside"}, PanCase{-15, {0, 10}, "stops at 0"},
                             PanCase{70, {70, 80}, "stops at the deepest"}}) {
        ExpectBounds(PanVerticalAxis(fixed, c.delta, extent).Bounds, c.expected.Min, c.expected.Max,
                     c.legend);
    }
    VerticalAxis wide = fixed;
    wide.Bounds = {0, 100};
    ExpectBounds(PanVerticalAxis(wide, 5, extent).Bounds, 0, 100, "larger than the data");

    // A fixed range shifts just far enough for the live point to become its end or its start,
    // keeping its width; an automatic range is returned unchanged.
    ExpectBounds(FollowPoint(fixed, 25).Bounds, 15, 25, "a deeper point ends the range");
    ExpectBounds(FollowPoint(fixed, 5).Bounds, 5, 15, "a shallower point starts it");
    ExpectBounds(FollowPoint(fixed, 15).Bounds, 10, 20, "inside: unchanged");
    EXPECT_EQ(FollowPoint(full, 500), full) << "an automatic range is recomputed instead";
}

// Stacked ("wide") axes keep their own spans, sit one band apart, and only the first draws a grid
// unless grids are asked for. Side by side, the plot width is split into equal thirds (0..33.3,
// 33.3..66.7, 66.7..100), the bands alternate between offsets 0 and 20, and every axis draws its
// grid.
TEST(AxisBands, WideAndSideBySide) {
    const std::vector<AxisSpan> spans = {{0, 100}, {10, 60}, {0, 100}};
    const int band = 20;
    const std::vector<AxisPlace> wide = PlaceAxes(spans, true, false, band);
    const std::vector<AxisPlace> wideGrids = PlaceAxes(spans, true, true, band);
    const std::vector<AxisPlace> side = PlaceAxes(spans, false, false, band);
    ASSERT_EQ(wide.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const auto u = static_cast<std::size_t>(k);
        EXPECT_EQ(wide[u].Span, spans[u]);
        EXPECT_EQ(wide[u].Offset, k * band) << "one band above the other";
        EXPECT_EQ(wide[u].Grid, k == 0) << "only the first axis draws its grid";
        EXPECT_TRUE(wideGrids[u].Grid);
        EXPECT_NEAR(side[u].Span.Start, k * 100.0 / 3, 1e-9);
        EXPECT_NEAR(side[u].Span.End, (k + 1) * 100.0 / 3, 1e-9);
        EXPECT_EQ(side[u].Offset, k % 2 == 0 ? 0 : band) << "alternating bands";
        EXPECT_TRUE(side[u].Grid);
    }
    EXPECT_EQ(AxisBandHeight(13, 1, 4), 24);
    // Each expected margin is the number of bands times 20 plus a remainder: 3 x 20 + 5 = 65, 2 x
    // 20 + 5 = 45 because side-by-side axes use two bands, and 1 x 20 + 2 = 22, where 2 is the
    // smallest remainder.
    EXPECT_EQ(TopMargin(3, true, band, 500), 65);
    EXPECT_EQ(TopMargin(3, false, band, 500), 45) << "side by side holds two bands";
    EXPECT_EQ(TopMargin(1, false, band, 100), 22) << "at least 2 pixels";
}

// Ends are dragged in percent of the plot: the start stays within 0..95 and at least 5 below the
// end, the end within 5..100 and at least 5 above the start; a start dragged to 58 on 40..60 stops
// at 55.
TEST(AxisBands, DraggingAnEnd) {
    struct Case {
        const char* legend;
        AxisSpan span;
        AxisEnd end;
        double percent;
        AxisSpan expected;
    };
    const Case cases[] = {
        {"start moves", {0, 100}, AxisEnd::Start, 50, {50, 100}},
        {"start at most 95", {0, 100}, AxisEnd::Start, 99, {95, 100}},
        {"start at least 5 below the end", {40, 60}, AxisEnd::Start, 58, {55, 60}},
        {"start not before the plot", {40, 60}, AxisEnd::Start, -10, {0, 60}},
        {"end at least 5", {0, 100}, AxisEnd::End, 3, {0, 5}},
        {"end at least 5 above the start", {40, 60}, AxisEnd::End, 42, {40, 45}},
        {"end not beyond the plot", {40, 60}, AxisEnd::End, 120, {40, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragAxisEnd(c.span, c.end, c.percent), c.expected) << c.legend;
    // The grabbed end is whichever lies nearer the pointer: 30 is nearer 20 than 80.
    EXPECT_EQ(NearerEnd({20, 80}, 30), AxisEnd::Start);
    EXPECT_EQ(NearerEnd({20, 80}, 70), AxisEnd::End);
}

// A range too narrow is widened around a rounded middle that must still contain the data
// (10.0..10.28 keeps its top 10.28); 0..5 is already wide enough and stays as it is.
TEST(AxisBands, RangesAndLabelSteps) {
    ExpectBounds(WidenAroundMiddle({10, 10}, 0.1), 9.8, 10.1001, "a flat channel");
    ExpectBounds(WidenAroundMiddle({10.0, 10.28}, 0.1), 9.9, 10.28,
                 "the rounded middle still takes in the data");
    ExpectBounds(WidenAroundMiddle({0, 5}, 0.1), 0, 5, "wide enough");

    // The channel range is stretched to the full plot width by its span: 0..10 drawn over the
    // right half 50..100 means the full width covers -10..10; drawn over 25..75, the half-width 10
    // becomes 20 starting 5 below 0.
    ExpectBounds(FullWidthRange({0, 10}, {50, 100}), -10, 10, "right half");
    ExpectBounds(FullWidthRange({0, 10}, {0, 50}), 0, 20, "left half");
    ExpectBounds(FullWidthRange({0, 10}, {25, 75}), -5, 15, "middle");

    // Range divided by the room, rounded up to a step: 10 / 5 = 2; 35 / 4 = 8.75 becomes 10; 1 /
    // 20 = 0.05 is raised to the increment 0.1.
    EXPECT_DOUBLE_EQ(LabelStep(10, 0.1, 5), 2);
    EXPECT_DOUBLE_EQ(LabelStep(1, 0.1, 20), 0.1) << "never below the increment";
    EXPECT_DOUBLE_EQ(LabelStep(35, 1, 4), 10);
    EXPECT_DOUBLE_EQ(LabelStep(0.3, 0.1, 0), 0.5) << "no room: one label";

    EXPECT_EQ(ChannelLabelDecimals(Curve::Conductivity, 1), 1) << "conductivity \"0.0\"";
    EXPECT_EQ(ChannelLabelDecimals(Curve::Salinity, 0.2), 1);
    EXPECT_EQ(ChannelLabelDecimals(Curve::Salinity, 0.05), 2);
    EXPECT_EQ(ChannelLabelDecimals(Curve::Depth, 10), 0);
    // The switch from 0.1 to 1 between spans 4 and 5 matches the vertical axis rule above.
    EXPECT_DOUBLE_EQ(ChannelIncrement(Curve::Depth, 4), 0.1);
    EXPECT_DOUBLE_EQ(ChannelIncrement(Curve::Depth, 5), 1);
    EXPECT_EQ(LabelSeparation(Curve::SoundVel), 20);
    EXPECT_EQ(LabelSeparation(Curve::Temperature), 50);
}

// Side by side, an axis is labelled at both ends and between: its segment
// is rounded outwards to the finest step whose labels fit.
TEST(AxisBands, SideBySideAxesAreLabelledAtTheEndsAndBetween) {
    // EndLabelledAxis asks the callback whether a step count fits; here a step fits when its
    // number of steps is at most room.
    struct Case {
        const char* legend;
        AxisBounds segment;
        double increment;
        int room;  // steps whose labels fit; 0: none fit
        AxisBounds bounds;
        double step;
    };
    // For 32.93..35: step 1 rounds out to 32..35, three steps, fitting room 3; with room 2 it
    // needs step 2, 32..36; with no room the finest step giving two steps is also 2; with room 50
    // the increment gives 32.9..35.0, 21 steps. 0..80 with step 20 gives four steps; 1480..1500
    // with step 10 gives two steps and already ends on the data; 10.0..10.05, narrower than the
    // increment, becomes 10.0..10.1 in two steps of 0.05.
    const Case cases[] = {
        {"salinity, room for 3 steps", {32.93, 35.0}, 0.1, 3, {32, 35}, 1},
        {"salinity, room for 2 steps", {32.93, 35.0}, 0.1, 2, {32, 36}, 2},
        {"nothing fits: the finest two steps", {32.93, 35.0}, 0.1, 0, {32, 36}, 2},
        {"room for many: the increment", {32.93, 35.0}, 0.1, 50, {32.9, 35.0}, 0.1},
        {"depth to 80 m", {0, 80}, 1, 4, {0, 80}, 20},
        {"a step that ends on the data", {1480, 1500}, 0.1, 3, {1480, 1500}, 10},
        {"narrower than the increment", {10.0, 10.05}, 0.1, 0, {10.0, 10.1}, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        const LabelledAxis a =
            EndLabelledAxis(c.segment, c.increment,
                            [&](const AxisBounds&, double, int steps) { return steps <= c.room; });
        ExpectBounds(a.Bounds, c.bounds.Min, c.bounds.Max, c.legend);
        EXPECT_NEAR(a.Step, c.step, 1e-9);
        // Every result has a whole number of at least two steps and bounds that contain the
        // segment.
        const double steps = (a.Bounds.Max - a.Bounds.Min) / a.Step;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << "labels on both ends";
        EXPECT_GE(std::lround(steps), 2) << "and one between";
        EXPECT_LE(a.Bounds.Min, c.segment.Min + 1e-9);
        EXPECT_GE(a.Bounds.Max, c.segment.Max - 1e-9);
    }
}

}  // namespace
}  // namespace vx
