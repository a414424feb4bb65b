// The points table of a calibration page: one row per point, a raw reading
// (resistance R or conductivity factor N) and a reference value (T or C).
// A cell without a value holds NaN.
#pragma once

#include <vector>

#include "calibration/Ieee754.h"

namespace vx::cal {

struct CalPoint {
    double Raw = kNaN;
    double Ref = kNaN;

    bool HasRaw() const { return std::isfinite(Raw); }
    bool HasRef() const { return std::isfinite(Ref); }
    // Both cells hold values and the raw reading is above 0.
    bool Valid() const { return HasRaw() && HasRef() && Raw > 0; }
};

using PointTable = std::vector<CalPoint>;

// The valid points in table order.
PointTable ValidPoints(const PointTable& table);

}  // namespace vx::cal
