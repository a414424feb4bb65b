#include "graphs/TsLabels.h"

#include <cmath>
#include <numbers>

#include "graphs/AxisRules.h"

namespace vx {
namespace {

double DirectionFrom(PixelPoint from, PixelPoint to) {
    return std::atan2(to.Y - from.Y, to.X - from.X);
}

PixelPoint OffsetAlongBisector(PixelPoint prev, PixelPoint at, PixelPoint next) {
    const double a = DirectionFrom(prev, at);
    const double b = DirectionFrom(next, at);
    double angle = (a + b) / 2;
    // On a straight line the two directions differ by pi exactly; the
    // margin keeps atan2's last bit from choosing the side.
    if (std::fabs(a - b) > std::numbers::pi + 1e-9)
        angle += std::numbers::pi;
    return {RoundHalfEven(kTsLabelLength * std::cos(angle)),
            RoundHalfEven(kTsLabelLength * std::sin(angle))};
}

}  // namespace

std::vector<TsLabel> PlaceTsLabels(std::span<const PixelPoint> points,
                                   std::span<const StdDepthMark> marks, const PixelRect& plot) {
    std::vector<TsLabel> labels;
    const int n = static_cast<int>(points.size());
    for (const StdDepthMark& m : marks) {
        if (labels.size() >= kMaxTsLabels)
            break;
        // The ends of the series have no bend to place a label against.
        if (m.Point < 2 || m.Point >= n - 1)
            continue;
        const PixelPoint at = points[static_cast<std::size_t>(m.Point)];
        if (!plot.Contains(at))
            continue;
        const PixelPoint d = OffsetAlongBisector(points[static_cast<std::size_t>(m.Point - 1)], at,
                                                 points[static_cast<std::size_t>(m.Point + 1)]);
        PixelPoint end{at.X + d.X, at.Y + d.Y};
        if (!plot.Contains(end))
            end = {at.X - d.X, at.Y - d.Y};
        labels.push_back({m.Point, m.Depth, at, end});
    }
    return labels;
}

}  // namespace vx
