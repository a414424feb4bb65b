/*
 * Checks LabelStep, which picks the distance between axis labels: the smallest multiple of the
 * increment in a 1, 2, 5 series for which span / step labels fit into pixels / labelPixels. With
 * no axis length or no span it falls back to the increment, and zero, NaN, infinite or extreme
 * values must each return after a bounded search.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "charts/AxisLabelStep.h"

namespace vx {
namespace {

TEST(LabelStep, SmallestOneTwoFiveMultipleThatFits) {
    struct Case {
        double span, increment, pixels, labelPixels, step;
        const char* legend;
    };
    // Twelve days on 600 / 60 = 10 labels: one day gives 12, too many, two days give 6; with 10
    // pixels and 20 per label even one label does not fit, so the step grows to 200 increments.
    const Case cases[] = {
        {8, 0.1, 400, 20, 0.5, "20 labels fit: 8 / 0.5 = 16"},
        {8, 0.1, 800, 20, 0.2, "40 labels fit: 8 / 0.2 = 40"},
        {8, 0.1, 2000, 20, 0.1, "the increment itself when room allows"},
        {66, 1, 300, 20, 5, "15 labels: 66 / 5 = 13.2"},
        {1036800, 86400, 600, 60, 86400 * 2, "12 days on 10 labels"},
        {8, 0.1, 0, 20, 0.1, "no axis yet: the increment"},
        {0, 0.1, 400, 20, 0.1, "no span: the increment"},
        {8, 0.1, 10, 20, 20, "an axis shorter than a label: a step past the span"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LabelStep(c.span, c.increment, c.pixels, c.labelPixels), c.step, 1e-9)
            << c.legend;
}

// A zero increment gives 0, a NaN increment NaN, an infinite span the increment itself.
TEST(LabelStep, UnusableValuesNeverLoop) {
    EXPECT_EQ(LabelStep(8, 0, 400, 20), 0);
    EXPECT_TRUE(std::isnan(LabelStep(8, NAN, 400, 20)));
    EXPECT_EQ(LabelStep(INFINITY, 0.1, 400, 20), 0.1);
    EXPECT_GT(LabelStep(1e300, 1e-300, 400, 20), 0) << "ends after a bounded search";
}

}  // namespace
}  // namespace vx
