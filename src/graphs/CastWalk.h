// Which measurements a depth graph or the T-S diagram draws, and where the
// cast passes the standard depths.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "data/AppSettings.h"

namespace vx {

// `depths` are the cast's measurements in walk order: the down-cast from the
// first selected to the deepest, the up-cast from the deepest to the last
// selected. A measurement is drawn only when it is deeper (down-cast) or
// shallower (up-cast) than the last one drawn, so that returns of the sonde
// are left out; the first is always drawn. Gives positions in `depths`.
std::vector<int> CastPoints(std::span<const double> depths, bool upCast);

// A standard depth the cast passes, with the point at which it is passed.
struct StdDepthMark {
    int Point = 0;  // index into the drawn points
    int Depth = 0;
    bool operator==(const StdDepthMark&) const = default;
};

// `pointDepths` are the depths of the drawn points in order (monotonic). The
// down-cast walks the list upwards from the first standard depth not
// shallower than its start; the up-cast downwards from the last one not
// deeper than its deepest depth.
std::vector<StdDepthMark> PassedStdDepths(std::span<const double> pointDepths,
                                          const std::array<int, kStdDepthCount>& stdDepths,
                                          bool upCast);

}  // namespace vx
