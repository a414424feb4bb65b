/*
 * Tests the rules that size graph axes: rounding halves to even, and the two passes that widen a
 * value axis to its increment, label step and pixel room. It also covers the range kept around a
 * flat live series, the time unit chosen from span and step, and depth axis bounds and steps. Each
 * test runs a table of cases and prints the legend or input on failure.
 */
#include <gtest/gtest.h>

#include "graphs/AxisRules.h"

namespace vx {
namespace {

// Halves go to the even neighbour on both signs; every other value rounds to the nearest.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {-1.5, -2},
                                               {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}};
    for (auto [x, want] : cases)
        EXPECT_EQ(RoundHalfEven(x), want) << x;
}

struct PassCase {
    const char* legend;
    double lower, upper, increment, labelStep, pixels;
    AxisBounds first, second;
};

// The first pass rounds only to the increment; the second also rounds to the label step and, given
// an axis length, adds room at the top. First case: the span 4 to 12 is 8 over 202 - 2 = 200
// pixels, 0.04 each, and two of them lift the maximum to 12.08.
TEST(ValueAxisRounding, TwoPasses) {
    const PassCase cases[] = {
        {"minimum down to the increment, maximum to the label step",
         4.3,
         12,
         0.5,
         2,
         202,
         {4, 12},
         {4, 12 + 2 * 8.0 / 200}},
        {"a narrow range is raised to two increments; (5 + 0.25) / 0.5 rounds to even",
         4,
         4.25,
         0.5,
         0,
         102,
         {4, 5},
         {4, 5 + 2 * 1.0 / 100}},
        {"negative values", -3.7, 2, 1, 1, 52, {-4, 2}, {-4, 2 + 2 * 6.0 / 50}},
        {"label step 5", 1402.6, 1530.2, 1, 5, 302, {1402, 1530.2}, {1400, 1535}},
        {"no axis length yet: no room added", 4.3, 12, 0.5, 2, 0, {4, 12}, {4, 12}},
    };
    for (const PassCase& c : cases) {
        const AxisBounds first = FirstPassBounds(c.lower, c.upper, c.increment);
        EXPECT_DOUBLE_EQ(first.Min, c.first.Min) << c.legend;
        EXPECT_DOUBLE_EQ(first.Max, c.first.Max) << c.legend;
        const AxisBounds second =
            SecondPassBounds(c.lower, c.upper, c.increment, c.labelStep, c.pixels);
        EXPECT_DOUBLE_EQ(second.Min, c.second.Min) << c.legend;
        EXPECT_DOUBLE_EQ(second.Max, c.second.Max) << c.legend;
    }
}

// With 0 pixels, only the passes apply: a flat 3.0 widens to 2.9 and 3.2. A range under 0.1 drawn
// on 300 pixels keeps more than 0.05 clear on each side.
TEST(LiveValueAxis, AFlatSeriesKeepsRoomOnBothSides) {
    struct Case {
        const char* legend;
        double low, high;
        AxisBounds want;  // worked out by hand from the two passes, no pixel room
    };
    const Case cases[] = {
        {"flat", 3.0, 3.0, {2.9, 3.2}},
        {"flat at zero (no data yet)", 0.0, 0.0, {-0.1, 0.2}},
        {"flat and large", 1500.0, 1500.0, {1499.9, 1500.2}},
        {"almost flat", 3.0, 3.05, {2.9, 3.2}},
        {"a real span: the chart rule as it is", 1.0, 7.0, {1.0, 8.0}},
    };
    for (const Case& c : cases) {
        const AxisBounds b = LiveValueBounds(c.low, c.high, 0);
        EXPECT_NEAR(b.Min, c.want.Min, 1e-9) << c.legend;
        EXPECT_NEAR(b.Max, c.want.Max, 1e-9) << c.legend;
        // On a real axis the values lie inside, off both edges.
        const AxisBounds drawn = LiveValueBounds(c.low, c.high, 300);
        if (c.high - c.low < 0.1) {
            EXPECT_LT(drawn.Min, c.low - 0.05) << c.legend;
            EXPECT_GT(drawn.Max, c.high + 0.05) << c.legend;
        }
    }
}

// In these cases a span under 600 s gives seconds, with 599.5 already counting as 600. Up to 36000
// s gives minutes, up to 864000 s hours, then days. A step of 60 or 3600 s lifts a short span to
// minutes or hours.
TEST(TimeAxisUnits, FromTheSpanAndTheStep) {
    struct Case {
        double span, step;
        const char* unit;
        double seconds;
    };
    const Case cases[] = {
        {599, 1, "Seconds", 1},     {599.4, 1, "Seconds", 1},      {599.5, 1, "Minutes", 60},
        {600, 0.2, "Minutes", 60},  {100, 60, "Minutes", 60},      {35999, 59, "Minutes", 60},
        {36000, 1, "Hours", 3600},  {100, 3600, "Hours", 3600},    {863999, 1, "Hours", 3600},
        {864000, 1, "Days", 86400}, {900000, 3600, "Days", 86400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeUnitFor(c.span, c.step), (TimeUnit{c.unit, c.seconds}))
            << c.span << " s at " << c.step << " s";
}

TEST(DepthAxis, BoundsAndSteps) {
    struct Case {
        const char* legend;
        double min, max;
        bool file;
        DepthAxis want;
    };
    const Case cases[] = {
        {"from the surface", 2, 7, true, {{0, 7}, {1, "0"}}},
        {"under 5: tenths", 1, 3, true, {{0, 3}, {0.1, "0.0"}}},
        {"at least 0.3 long", 0.05, 0.2, true, {{0, 0.3}, {0.1, "0.0"}}},
        {"above the surface", -1.5, 2, true, {{-1.5, 2}, {0.1, "0.0"}}},
        {"no file", 2, 3, false, {{0, 3}, {1, "0"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DepthAxisFor(c.min, c.max, c.file), c.want) << c.legend;
}

}  // namespace
}  // namespace vx
