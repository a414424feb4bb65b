// Thinning a sound-velocity profile for a receiver that takes a limited
// number of points, keeping its shape: the sound velocity interpolated
// linearly in depth between the points kept differs from every point left
// out by no more than a tolerance.
#pragma once

#include <cstddef>
#include <vector>

#include "export/ProfileBuild.h"

namespace vx {

inline constexpr double kDefaultThinTolerance = 0.2;  // m/s

struct ThinnedProfile {
    std::vector<ProfilePoint> Points;
    double LargestDeviation = 0;  // m/s, over the points left out
};

// A Douglas-Peucker reduction in depth-velocity whose distance is the
// difference in velocity (not the perpendicular distance, which would mix
// metres and metres per second). Keeps the first and the last point, every
// point without a sound velocity, and every local minimum or maximum of
// sound velocity that rises or falls by more than `tolerance` on both sides
// before the profile passes it. Runs without recursion.
ThinnedProfile ThinProfile(const std::vector<ProfilePoint>& points, double tolerance);

// The largest difference between the velocity of a point of `full` and the
// velocity interpolated at its depth from `kept` (both in order of depth);
// points outside the depths of `kept` or without a velocity are skipped.
double LargestDeviation(const std::vector<ProfilePoint>& full,
                        const std::vector<ProfilePoint>& kept);

}  // namespace vx
