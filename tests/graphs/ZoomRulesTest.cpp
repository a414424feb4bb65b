/*
 * Checks the rules for zooming and scrolling chart axes, and the mapping from a clicked time to a
 * record number, each as a table of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <limits>

#include "graphs/ZoomRules.h"

namespace vx {
namespace {

TEST(Zoom, HorizontalWindowKeepsThreeStepsAndStaysOnTheData) {
    struct Case {
        const char* legend;
        ChartMode mode;
        AxisBounds zoomed;
        double step, dataMin, dataMax;
        AxisBounds want;
    };
    // A window narrower than three steps grows downwards to 3 × step while keeping its top, so 20
    // to 22 with step 5 becomes 7 to 22. If that would start below the data, the window is moved
    // up to start there: 10 to 12 gives 0 to 15.
    const Case cases[] = {
        {"wide enough", ChartMode::Time, {10, 50}, 5, 0, 100, {10, 50}},
        {"widened downwards", ChartMode::Time, {20, 22}, 5, 0, 100, {7, 22}},
        {"would start below 0", ChartMode::Time, {10, 12}, 5, 0, 100, {0, 15}},
        {"short record", ChartMode::Time, {0.1, 0.2}, 5, 0, 4, {0, 4}},
        {"dragged from left of the axis", ChartMode::Depth, {-2, 30}, 1, 0, 20, {0, 3}},
        {"T-S wide enough", ChartMode::Ts, {33, 36.5}, 1, 32, 36, {33, 36.5}},
        {"T-S below the smallest salinity", ChartMode::Ts, {33, 33.5}, 1, 32, 34.5, {32, 34.5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomedX(c.mode, c.zoomed, c.step, c.dataMin, c.dataMax), c.want) << c.legend;
}

TEST(Zoom, TsVerticalFollowsTheZoomWithinLimits) {
    struct Case {
        const char* legend;
        AxisBounds zoomed;
        double increment, dataMin, dataMax;
        AxisBounds want;
    };
    // The height is kept between 3 increments and 1.2 times the data's span, keeping the top. For
    // example, -20 to 30 over data 4 to 12 is capped at 9.6.
    const Case cases[] = {
        {"zoomed height kept", {8, 10}, 0.1, 4, 12, {8, 10}},
        {"at most 1.2 x the span", {-20, 30}, 0.1, 4, 12, {30 - 9.6, 30}},
        {"at least 3 increments", {9.9, 10}, 0.1, 4, 12, {9.7, 10}},
        {"the increments win over a tiny span", {5, 6}, 0.5, 5, 5.5, {4.5, 6}},
    };
    for (const Case& c : cases) {
        const AxisBounds got = ZoomedTsY(c.zoomed, c.increment, c.dataMin, c.dataMax);
        // Min is derived by subtraction, so it is compared with a tolerance.
        EXPECT_NEAR(got.Min, c.want.Min, 1e-12) << c.legend;
        EXPECT_EQ(got.Max, c.want.Max) << c.legend;
    }
}

TEST(Zoom, XStepFollowsTheWindow) {
    // A window of 5 gets whole steps, while one just under 5 gets tenths with one decimal.
    EXPECT_EQ(ZoomedXStep({2, 7}), (AxisStep{1, "0"}));
    EXPECT_EQ(ZoomedXStep({2, 6.9}), (AxisStep{0.1, "0.0"}));
}

TEST(Scroll, StaysWithinTheLimitsAndKeepsTheSize) {
    EXPECT_EQ(ScrolledTimeOrDepth({30, 50}, 100), (AxisBounds{30, 50}));
    // The window keeps its width and is shifted back inside 0 to the limit. One wider than the
    // limit starts at 0 and keeps its width.
    EXPECT_EQ(ScrolledTimeOrDepth({-5, 15}, 100), (AxisBounds{0, 20}));
    EXPECT_EQ(ScrolledTimeOrDepth({90, 110}, 100), (AxisBounds{80, 100}));
    EXPECT_EQ(ScrolledTimeOrDepth({-10, 200}, 100), (AxisBounds{0, 210})) << "wider than data";
    // T-S: the data widened by 10 % of the window (0.2) on each side.
    const AxisBounds left = ScrolledTs({30, 32}, 33, 35);
    EXPECT_DOUBLE_EQ(left.Min, 32.8);
    EXPECT_DOUBLE_EQ(left.Max, 34.8);
    const AxisBounds right = ScrolledTs({36, 38}, 33, 35);
    EXPECT_DOUBLE_EQ(right.Max, 35.2);
}

TEST(DoubleClick, PointsAtTheMeasurementUnderTheMouse) {
    struct Case {
        double x;
        int interval;
        int want;
    };
    // The time divided by the interval is rounded half to even, added to the first record, then
    // clamped to the first and last records. For example, 7.1 / 2 = 3.55 rounds to 4, giving
    // record 14.
    const Case cases[] = {
        {0, 2, 10},
        {3, 2, 12},
        {5, 2, 12},  // 2.5 rounds to even
        {7.1, 2, 14},
        {1000, 2, 20},
        {-7, 2, 10},
        {0.4, 0, 12},  // an interval of 0 is 0.2 s
        {std::numeric_limits<double>::quiet_NaN(), 2, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordAtTime(c.x, c.interval, 10, 20), c.want) << c.x;
}

}  // namespace
}  // namespace vx
