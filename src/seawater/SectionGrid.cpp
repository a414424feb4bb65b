// Steps on the grid of depth sections.
#include <cmath>
#include <limits>

#include "seawater/StandardTables.h"

namespace vx {
namespace {

constexpr double kNoLevel = -std::numeric_limits<double>::infinity();

// Levels at the surface or above it are not part of the grid: the
// shallowest level is start(1) + increment(1).
bool AboveGrid(const std::array<DepthSection, 3>& s, double level) {
    return level < s[0].Start + s[0].Increment / 2;
}

}  // namespace

std::array<int, 3> SectionLevelCounts(const std::array<DepthSection, 3>& s, double maxDepth) {
    // A ceiling that tolerates a last level a hair beyond the greatest depth;
    // halves go to the even number, as every rounding of the tables does.
    const auto ceilOf = [](double x) {
        const double n = std::nearbyint(x + 0.4999);
        return n >= 0 && n < 2e9 ? static_cast<int>(n) : 0;  // no count for broken increments
    };
    std::array<int, 3> n{0, 0, 0};
    if (s[1].Active && maxDepth > s[1].Start) {
        n[0] = ceilOf(s[1].Start / s[0].Increment);
        if (s[2].Active && maxDepth > s[2].Start) {
            n[1] = ceilOf((s[2].Start - s[1].Start) / s[1].Increment);
            n[2] = ceilOf((maxDepth - s[2].Start) / s[2].Increment);
        } else {
            n[1] = ceilOf((maxDepth - s[1].Start) / s[1].Increment);
        }
    } else {
        n[0] = ceilOf(maxDepth / s[0].Increment);
    }
    return n;
}

void SectionGrid::StartAtTop() {
    n_ = 0;
    level_ = s_[0].Start + s_[0].Increment;
}

void SectionGrid::StartAt(double d) {
    n_ = 0;
    while (n_ <= 1 && s_[static_cast<std::size_t>(n_ + 1)].Active &&
           d > s_[static_cast<std::size_t>(n_ + 1)].Start)
        ++n_;
    const DepthSection& sec = s_[static_cast<std::size_t>(n_)];
    level_ = sec.Start + std::trunc((d - sec.Start) / sec.Increment) * sec.Increment;
    if (AboveGrid(s_, level_))
        level_ = kNoLevel;
}

void SectionGrid::Next() {
    const double inc = s_[static_cast<std::size_t>(n_)].Increment;
    level_ += inc;
    if (n_ < 2) {
        const DepthSection& next = s_[static_cast<std::size_t>(n_ + 1)];
        if (next.Active && next.Start - inc / 100 < level_) {
            ++n_;
            level_ = next.Start;
        }
    }
}

void SectionGrid::Previous() {
    if (level_ == kNoLevel)
        return;
    const DepthSection& sec = s_[static_cast<std::size_t>(n_)];
    level_ -= sec.Increment;
    if (n_ > 0 && sec.Start - sec.Increment / 100 > level_) {
        --n_;
        const DepthSection& lower = s_[static_cast<std::size_t>(n_)];
        level_ = lower.Start +
                 std::trunc((sec.Start - lower.Start - lower.Increment / 100) / lower.Increment) *
                     lower.Increment;
    }
    if (AboveGrid(s_, level_))
        level_ = kNoLevel;
}

}  // namespace vx
