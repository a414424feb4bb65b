// Where the standard-depth labels of the T-S diagram go, once the chart has
// placed its points on the screen.
#pragma once

#include <span>
#include <vector>

#include "graphs/CastWalk.h"

namespace vx {

struct PixelPoint {
    double X = 0, Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// The plot area in pixels; a point on its edge is inside.
struct PixelRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(PixelPoint p) const {
        return p.X >= Left && p.X <= Right && p.Y >= Top && p.Y <= Bottom;
    }
};

struct TsLabel {
    int Point = 0;      // index into the series
    int Depth = 0;      // the text written
    PixelPoint Anchor;  // the point itself, where the short line starts
    PixelPoint Offset;  // Anchor + the offset: end of the line, place of the text
    bool operator==(const TsLabel&) const = default;
};

inline constexpr double kTsLabelLength = 10;  // pixels
inline constexpr std::size_t kMaxTsLabels = 33;

// One label for each mark whose point lies inside the plot area, except
// marks on the first two points and the last point of the series. The
// offset points along the bisector of the directions from the previous
// point and from the next point to this one (the mean of the two angles,
// turned by pi when they differ by more than pi), 10 pixels long with each
// component rounded; when the offset point would leave the plot area it is
// mirrored to the other side of the point. At most 33 labels.
std::vector<TsLabel> PlaceTsLabels(std::span<const PixelPoint> points,
                                   std::span<const StdDepthMark> marks, const PixelRect& plot);

}  // namespace vx
