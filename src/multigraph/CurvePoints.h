// The points of the multigraph's curves. A missing value (-900 or less)
// repeats the previous point so that the line does not jump; values missing
// before the first present one take that one; a curve without any present
// value has no points.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "graphs/AxisRules.h"
#include "multigraph/CurveValues.h"

namespace vx {

// What the vertical axis shows: depth (increasing downwards) or time.
enum class GraphBase : int { Depth = 0, Time = 1 };

class CurvePoints {
  public:
    CurvePoints() { Clear(); }
    void Clear();
    void Append(const CurveValues& v);
    // The same measurement again (a download repeats its newest record).
    void ReplaceLast(const CurveValues& v);

    int Count() const { return count_; }
    // The x of every point; empty while the curve has no present value.
    const std::vector<double>& X(Curve c) const;
    // The y of every point: the (repeated) depth, or the point's index in
    // time base. Empty in depth base while no depth is present.
    std::vector<double> Y(GraphBase base) const;
    // The smallest and largest drawn value of a curve.
    std::optional<AxisBounds> Extent(Curve c) const;
    // The values given last, as they were (missing ones included).
    const CurveValues& Last() const { return last_; }

  private:
    struct Track {
        std::vector<double> Plotted;  // NaN until the first present value
        int FirstPresent = -1;
    };
    void PopLast();

    std::array<Track, kCurveCount> tracks_;
    CurveValues last_{};
    int count_ = 0;
};

}  // namespace vx
