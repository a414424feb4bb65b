// The oxygen sensor's linear calibration adjusted from a reading in free
// air: the sensor shows saturation = a0 + a1 * raw; a free-air reading of
// m (1 = 100 %) outdoors, or indoors where the air holds 1 % less, scales
// both coefficients by 1 / (m k).
#pragma once

#include <optional>

namespace vx::cal {

// k indoors (1 / 1.01); outdoors it is 1.
inline constexpr double kRinkoIndoorFactor = 0.9900990099009901;

struct RinkoLine {
    double B0 = 0;
    double B1 = 0;
};

// The raw readings that the old calibration maps to x m k for x = 200, 100,
// 80, 50 and 0 percent, fitted back to x by a straight line; a constant
// term below 1e-10 in size becomes 0. Nothing when m or k is not above 0
// or a1 is 0.
std::optional<RinkoLine> RinkoRecalibrate(double a0, double a1, double m, double k);

}  // namespace vx::cal
