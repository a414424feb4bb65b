/*
 * Keeps one Track per curve, all appended in step, so every track has Count() entries. A missing
 * value repeats the previous plotted one. Values before the first present one are filled backwards
 * with it, and FirstPresent remembers at which point that happened. PopLast uses FirstPresent to
 * undo the fill. ReplaceLast is PopLast followed by Append, and X hides a track that has no
 * present value yet.
 */
#include "multigraph/CurvePoints.h"

#include <algorithm>
#include <limits>

namespace vx {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void CurvePoints::Clear() {
    for (Track& t : tracks_) {
        t.Plotted.clear();
        t.FirstPresent = -1;
    }
    last_.fill(kMissing);
    count_ = 0;
}

void CurvePoints::Append(const CurveValues& v) {
    for (std::size_t c = 0; c < kCurveCount; ++c) {
        Track& t = tracks_[c];
        if (IsPlottable(v[c])) {
            if (t.FirstPresent < 0) {
                t.FirstPresent = count_;
                // Example: the values missing, missing, 5 give NaN, NaN at first; the fill then
                // makes them 5, 5, and the new 5 is appended.
                std::fill(t.Plotted.begin(), t.Plotted.end(), v[c]);
            }
            t.Plotted.push_back(v[c]);
        } else {
            // Before any present value the entry is NaN; after it, the previous plotted value is
            // repeated.
            t.Plotted.push_back(t.FirstPresent < 0 ? kNoValue : t.Plotted.back());
        }
    }
    last_ = v;
    ++count_;
}

void CurvePoints::PopLast() {
    if (count_ == 0)
        return;
    --count_;
    for (Track& t : tracks_) {
        t.Plotted.pop_back();
        // The value that was filled in backwards is gone with its point.
        if (t.FirstPresent == count_) {
            t.FirstPresent = -1;
            std::fill(t.Plotted.begin(), t.Plotted.end(), kNoValue);
        }
    }
}

void CurvePoints::ReplaceLast(const CurveValues& v) {
    PopLast();
    Append(v);
}

const std::vector<double>& CurvePoints::X(Curve c) const {
    // A static empty vector lets X return a reference even for a curve with no points.
    static const std::vector<double> kNone;
    const Track& t = tracks_[CurveIndex(c)];
    return t.FirstPresent < 0 ? kNone : t.Plotted;
}

std::vector<double> CurvePoints::Y(GraphBase base) const {
    if (base == GraphBase::Depth)
        return X(Curve::Depth);
    // In time base, the y values are the point indices 0 to count - 1.
    std::vector<double> y(static_cast<std::size_t>(count_));
    for (std::size_t k = 0; k < y.size(); ++k)
        y[k] = static_cast<double>(k);
    return y;
}

std::optional<AxisBounds> CurvePoints::Extent(Curve c) const {
    const std::vector<double>& x = X(c);
    if (x.empty())
        return std::nullopt;
    // Once a curve has a present value its track holds no NaN, because earlier points were filled
    // backwards, so the min and max are real values.
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    return AxisBounds{*lo, *hi};
}

}  // namespace vx
