// Levels of a calibration bath from the readings of a readout.
#include <gtest/gtest.h>

#include <algorithm>

#include "Reference.h"
#include "calibration/LevelExtraction.h"

namespace vx::cal {
namespace {

// Readings built from segments; the expected level of a run is worked out
// here from where the run lies.
struct Series {
    std::vector<double> values;
    test::Noise noise{23};
    // Appends `count` readings around `level` (relative noise) and returns
    // where they start.
    std::size_t Plateau(double level, int count, double relativeNoise) {
        const std::size_t start = values.size();
        for (int i = 0; i < count; ++i)
            values.push_back(level * (1 + noise.Next(relativeNoise)));
        return start;
    }
    double LevelOf(std::size_t start, int length) const {
        std::vector<double> middle(
            values.begin() + static_cast<long>(start + (length - 29) / 2),
            values.begin() + static_cast<long>(start + (length - 29) / 2 + 30));
        std::sort(middle.begin(), middle.end());
        return middle[14];
    }
};

TEST(LevelExtraction, NoisyPlateausGiveTheirLevelsInTimeOrder) {
    Series s;
    s.Plateau(0.5, 25, 0.5);                  // out of the bath
    const auto a = s.Plateau(30, 64, 0.01);   // 1 % noise joins
    s.Plateau(5, 3, 0);                       // lifted between baths
    const auto b = s.Plateau(45, 30, 0.02);   // exactly 30 readings
    const auto c = s.Plateau(52, 41, 0.015);  // a 16 % step starts a new run
    s.Plateau(2, 10, 0);
    s.Plateau(38, 29, 0.01);  // one reading short
    s.Plateau(3, 5, 0);
    s.Plateau(35, 50, 0.01);  // still open at the end
    const std::vector<double> levels = ExtractLevels(s.values, kReferenceLevelThreshold);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], s.LevelOf(a, 64));
    EXPECT_EQ(levels[1], s.LevelOf(b, 30));
    EXPECT_EQ(levels[2], s.LevelOf(c, 41));
    EXPECT_NEAR(levels[0], 30, 0.3);
}

TEST(LevelExtraction, ThresholdShortSeriesAndSlowDrift) {
    Series low;
    low.Plateau(15, 60, 0.001);  // below the threshold of 20
    low.Plateau(1, 1, 0);
    EXPECT_TRUE(ExtractLevels(low.values, 20).empty());
    EXPECT_EQ(ExtractLevels(low.values, 10).size(), 1u);

    // 30 readings in all are too few, even though they form one run.
    std::vector<double> thirty(30, 1500);
    thirty.push_back(0);
    EXPECT_EQ(ExtractLevels(thirty, kRawLevelThreshold).size(), 1u);
    thirty.pop_back();
    EXPECT_TRUE(ExtractLevels(thirty, kRawLevelThreshold).empty());

    // A slow drift of 0.5 % per reading stays one run however far it goes.
    std::vector<double> drift;
    for (int i = 0; i < 80; ++i)
        drift.push_back(100 * std::pow(1.005, i));
    drift.push_back(0);
    const std::vector<double> levels = ExtractLevels(drift, 20);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0], drift[25 + 14]);  // run of 80: middle 30 from index 25
}

}  // namespace
}  // namespace vx::cal
