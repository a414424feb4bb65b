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

// Whether the profile, walking from i in steps of `step`, rises (or falls,
// for a maximum) more than `tolerance` away from point i before it reaches
// a point beyond i's value. A plateau counts once, at its first point.
bool StandsOut(const std::vector<ProfilePoint>& p, std::size_t i, int step, double sign,
               double tolerance) {
    const double v = sign * p[i].SoundVel;
    for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + step;
         j >= 0 && j < static_cast<std::ptrdiff_t>(p.size()); j += step) {
        const ProfilePoint& q = p[static_cast<std::size_t>(j)];
        if (!Present(q.SoundVel))
            return false;
        const double w = sign * q.SoundVel;
        if (step < 0 ? w <= v : w < v)
            return false;
        if (w - v > tolerance)
            return true;
    }
    return false;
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
            if (StandsOut(points, i, -1, sign, tolerance) &&
                StandsOut(points, i, 1, sign, tolerance))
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
