/*
 * Index walks over depth lists. CastPoints picks the points that keep going deeper (or shallower),
 * and PassedStdDepths takes those points' depths and pairs each standard depth reached with the
 * first point at or past it.
 */
#include "graphs/CastWalk.h"

namespace vx {

std::vector<int> CastPoints(std::span<const double> depths, bool upCast) {
    std::vector<int> kept;
    if (depths.empty())
        return kept;
    // The first comparison is against the start nudged by 0.00001, so that
    // the start itself is drawn.
    double last = upCast ? depths[0] + 0.00001 : depths[0] - 0.00001;
    for (std::size_t k = 0; k < depths.size(); ++k) {
        const double d = depths[k];
        // For down-cast depths 1, 3, 2, 4 the kept positions are 0, 1, 3; the 2 is a return.
        if (upCast ? d < last : d > last) {
            kept.push_back(static_cast<int>(k));
            last = d;
        }
    }
    return kept;
}

std::vector<StdDepthMark> PassedStdDepths(std::span<const double> pointDepths,
                                          const std::array<int, kStdDepthCount>& stdDepths,
                                          bool upCast) {
    std::vector<StdDepthMark> marks;
    if (pointDepths.empty())
        return marks;
    const double start = pointDepths[0];
    if (!upCast) {
        std::size_t k = 0;
        // stdDepths is walked as ascending. For start 7 and standards 0, 5, 10, 20, walking starts
        // at 10.
        while (k < stdDepths.size() && stdDepths[k] < start)
            ++k;
        // Every standard depth reached by a point is given that point. With points 7, 12, 25, the
        // result is 10 at point 1 and 20 at point 2.
        for (std::size_t p = 0; p < pointDepths.size(); ++p)
            for (; k < stdDepths.size() && pointDepths[p] >= stdDepths[k]; ++k)
                marks.push_back({static_cast<int>(p), stdDepths[k]});
        return marks;
    }
    // The up-cast mirrors this, from the deepest standard not below the start, moving shallower.
    int k = static_cast<int>(stdDepths.size()) - 1;
    while (k >= 0 && stdDepths[k] > start)
        --k;
    for (std::size_t p = 0; p < pointDepths.size(); ++p)
        for (; k >= 0 && pointDepths[p] <= stdDepths[k]; --k)
            marks.push_back({static_cast<int>(p), stdDepths[k]});
    return marks;
}

}  // namespace vx
