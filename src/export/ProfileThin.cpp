#include "export/ProfileThin.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/Records.h"

namespace vx {

namespace {

// The velocity at `depth` on the line from a to b; a and b at one depth
// (a profile of every selected measurement may repeat one) give a's.
double Interpolated(const ProfilePoint& a, const ProfilePoint& b, double depth) {
    const double span = b.Depth - a.Depth;
    if (span == 0)
        return a.SoundVel;
    return a.SoundVel + (b.SoundVel - a.SoundVel) * (depth - a.Depth) / span;
}

// Whether point i is a minimum (sign 1) or maximum (sign -1) that stands
// out: on each side the profile rises (falls) more than `tolerance` from it
// before it reaches a point beyond its value. A plateau counts once, at its
// first point. Both sides are walked a step at a time, so that a point
// fails as soon as its shorter side does: on a gentle slope the other side
// would take a long walk to rise by the tolerance.
bool StandsOut(const std::vector<ProfilePoint>& p, std::size_t i, double sign, double tolerance) {
    const double v = sign * p[i].SoundVel;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(p.size());
    std::ptrdiff_t left = static_cast<std::ptrdiff_t>(i) - 1, right = left + 2;
    bool leftOut = false, rightOut = false;
    while (!(leftOut && rightOut)) {
        if (!leftOut) {
            if (left < 0 || !Present(p[static_cast<std::size_t>(left)].SoundVel))
                return false;
            const double w = sign * p[static_cast<std::size_t>(left--)].SoundVel;
            if (w <= v)
                return false;
            leftOut = w - v > tolerance;
        }
        if (!rightOut) {
            if (right >= n || !Present(p[static_cast<std::size_t>(right)].SoundVel))
                return false;
            const double w = sign * p[static_cast<std::size_t>(right++)].SoundVel;
            if (w < v)
                return false;
            rightOut = w - v > tolerance;
        }
    }
    return true;
}

}  // namespace

ThinnedProfile ThinProfile(const std::vector<ProfilePoint>& points, double tolerance) {
    ThinnedProfile out;
    const std::size_t n = points.size();
    if (n <= 2) {
        out.Points = points;
        return out;
    }
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (!Present(points[i].SoundVel)) {
            keep[i] = 1;
            continue;
        }
        for (const double sign : {1.0, -1.0})  // a minimum, then a maximum
            if (StandsOut(points, i, sign, tolerance))
                keep[i] = 1;
    }
    // The segments between the points kept so far, split at their worst
    // point until every point in between is within the tolerance.
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    for (std::size_t a = 0, b = 1; b < n; ++b)
        if (keep[b]) {
            stack.emplace_back(a, b);
            a = b;
        }
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b - a < 2 || !Present(points[a].SoundVel) || !Present(points[b].SoundVel))
            continue;
        double worst = -1;
        std::size_t at = a;
        for (std::size_t k = a + 1; k < b; ++k) {
            const double d =
                std::abs(points[k].SoundVel - Interpolated(points[a], points[b], points[k].Depth));
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        if (worst > tolerance) {
            keep[at] = 1;
            stack.emplace_back(a, at);
            stack.emplace_back(at, b);
        } else {
            out.LargestDeviation = std::max(out.LargestDeviation, worst);
        }
    }
    out.Points.reserve(static_cast<std::size_t>(std::count(keep.begin(), keep.end(), 1)));
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            out.Points.push_back(points[i]);
    return out;
}

double LargestDeviation(const std::vector<ProfilePoint>& full,
                        const std::vector<ProfilePoint>& kept) {
    double worst = 0;
    std::size_t seg = 0;
    for (const ProfilePoint& p : full) {
        if (!Present(p.SoundVel) || kept.size() < 2)
            continue;
        while (seg + 2 < kept.size() && kept[seg + 1].Depth < p.Depth)
            ++seg;
        const ProfilePoint& a = kept[seg];
        const ProfilePoint& b = kept[seg + 1];
        if (p.Depth < a.Depth || p.Depth > b.Depth || !Present(a.SoundVel) || !Present(b.SoundVel))
            continue;
        worst = std::max(worst, std::abs(p.SoundVel - Interpolated(a, b, p.Depth)));
    }
    return worst;
}

}  // namespace vx
