// Seconds per measurement on the time axis.
#pragma once

namespace vx {

// A series interval under 1 s (the instruments store 0 for their fastest
// rate) stands for 0.2 s, as the legend reads it.
inline constexpr double SecondsPerMeasurement(int intervalSeconds) {
    return intervalSeconds < 1 ? 0.2 : static_cast<double>(intervalSeconds);
}

}  // namespace vx
