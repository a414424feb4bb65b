// The IEEE-754 tests of the fitting tools.
#pragma once

#include <cmath>
#include <limits>

namespace vx::cal {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline bool IsNaN(double x) {
    return std::isnan(x);
}
inline bool IsInfinite(double x) {
    return std::isinf(x);
}

}  // namespace vx::cal
