/*
 * Splits the readings into runs, each reading compared only with the one before it. Each run that
 * closes with at least 30 readings adds the 15th smallest of its 30 middle readings to the result.
 */
#include "calibration/LevelExtraction.h"

#include <algorithm>
#include <cmath>

namespace vx::cal {

std::vector<double> ExtractLevels(std::span<const double> readings, double threshold) {
    std::vector<double> levels;
    if (readings.size() <= static_cast<std::size_t>(kLevelRunLength))
        return levels;
    std::size_t runStart = 0;
    double previous = 0;
    const auto close = [&](std::size_t end) {
        const std::size_t length = end - runStart;
        if (length < static_cast<std::size_t>(kLevelRunLength))
            return;
        const auto first = readings.begin() + static_cast<std::ptrdiff_t>(
                                                  runStart + (length - (kLevelRunLength - 1)) / 2);
        std::vector<double> middle(first, first + kLevelRunLength);
        // A partial sort is enough to put the 15th smallest at index 14.
        std::nth_element(middle.begin(), middle.begin() + 14, middle.end());
        levels.push_back(middle[14]);
    };
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const double v = readings[i];
        const bool joins = previous >= threshold && std::fabs(v - previous) <= 0.1 * previous;
        // A run closed at i covers runStart to i - 1. The last run is never closed here, so it
        // adds no level.
        if (!joins && i > 0) {
            close(i);
            runStart = i;
        }
        previous = v;
    }
    return levels;
}

}  // namespace vx::cal
