// The free-air recalibration of the oxygen sensor: the fitted line is the
// old one divided by m k, which is checked here against that closed form.
#include "calibration/RinkoFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vx::cal {
namespace {

TEST(RinkoFit, TheFittedLineIsTheOldOneDividedByTheAirReading) {
    struct Case {
        double a0, a1, m, k;
        const char* legend;
    };
    const Case cases[] = {
        {0.0, 0.08, 1.0, 1.0, "100 % outdoors: unchanged"},
        {-1.25, 0.0793, 1.0, 1.0, "100 % outdoors with an offset: unchanged"},
        {0.0, 0.08, 1.0, kRinkoIndoorFactor, "indoors: 1 % more"},
        {2.5, 0.081, 0.97, 1.0, "reads 97 %"},
        {-3.0, 0.12, 1.04, kRinkoIndoorFactor, "reads 104 % indoors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        const std::optional<RinkoLine> line = RinkoRecalibrate(c.a0, c.a1, c.m, c.k);
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->B0, c.a0 / (c.m * c.k), 1e-12);
        EXPECT_NEAR(line->B1, c.a1 / (c.m * c.k), 1e-15);
    }
    // 1 / k is exactly 1.01 to the digits the instrument gets.
    EXPECT_NEAR(RinkoRecalibrate(0, 0.08, 1, kRinkoIndoorFactor)->B1, 0.0808, 1e-15);
}

TEST(RinkoFit, ATinyConstantTermBecomesZeroAndANoSlopeOrNoReadingGivesNothing) {
    const std::optional<RinkoLine> tiny = RinkoRecalibrate(5e-11, 0.08, 1, 1);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->B0, 0.0);
    EXPECT_FALSE(RinkoRecalibrate(0.5, 0.0, 1, 1)) << "a zero slope";
    EXPECT_FALSE(RinkoRecalibrate(0.5, 0.08, 0, 1)) << "no free-air reading";
    EXPECT_FALSE(RinkoRecalibrate(0.5, 0.08, -0.5, 1));
    EXPECT_FALSE(RinkoRecalibrate(std::nan(""), 0.08, 1, 1));
}

}  // namespace
}  // namespace vx::cal
