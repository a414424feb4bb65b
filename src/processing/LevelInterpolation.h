// Values of a profile at chosen levels (standard depths or pressures),
// linearly or by a monotone piecewise cubic (PCHIP, Fritsch and Carlson):
// nothing is extrapolated above the first or below the last point.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vx {

enum class Interpolation { Linear, Pchip };

// "linear" or "pchip".
const char* InterpolationName(Interpolation m);
std::optional<Interpolation> InterpolationNamed(std::string_view name);

// `ys` at each of `levels`, from the points (xs[k], ys[k]) with xs
// ascending; points whose y is NaN are passed over. NaN for a level
// outside the points (or with no points).
std::vector<double> Interpolate(const std::vector<double>& xs, const std::vector<double>& ys,
                                const std::vector<double>& levels, Interpolation m);

}  // namespace vx
