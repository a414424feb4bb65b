// The standard depth table: the profile interpolated at the standard depths
// it crosses, for the descent (each level only when a new greatest depth
// passes it) or for the ascent from the bottom.
#include <deque>
#include <limits>

#include "seawater/ProfileSampler.h"
#include "seawater/StandardTables.h"

namespace vx {
namespace {

constexpr double kBeyond = std::numeric_limits<double>::infinity();

std::vector<StdDepthRow> DownCast(ProfileSampler& p,
                                  const std::array<int, kStdDepthCount>& depths) {
    std::vector<StdDepthRow> rows;
    std::size_t k = 0;
    auto levelAt = [&depths](std::size_t n) {
        return n < depths.size() ? static_cast<double>(depths[n]) : kBeyond;
    };
    int previous = p.First();
    double maximum = p.Depth(previous);
    double level = levelAt(k);
    while (level < maximum) {
        rows.push_back(ProfileSampler::EmptyRow(level));
        level = levelAt(++k);
    }
    for (int i = p.First() + 1; i <= p.Last(); ++i) {
        const double d = p.Depth(i);
        while (d > level) {
            rows.push_back(p.Interpolated(level, previous, i));
            level = levelAt(++k);
        }
        if (d > maximum) {
            previous = i;
            maximum = d;
        }
    }
    return rows;
}

// The ascent from the bottom. Levels the record did not reach at its top
// get rows without data; levels at or below the bottom get no row, so a
// bottom that is not deeper than the first standard depth gives no table.
std::vector<StdDepthRow> UpCast(ProfileSampler& p, const std::array<int, kStdDepthCount>& depths) {
    std::deque<StdDepthRow> rows;
    const int bottom = p.Bottom();
    int previous = bottom;
    double minimum = p.Depth(bottom);
    // k: the number of standard depths shallower than the bottom; the next
    // level to cross is depths[k - 1].
    int k = 0;
    while (k < kStdDepthCount && depths[static_cast<std::size_t>(k)] < minimum)
        ++k;
    auto levelAt = [&depths](int n) {
        return n >= 1 ? static_cast<double>(depths[static_cast<std::size_t>(n - 1)]) : -kBeyond;
    };
    double level = levelAt(k);
    for (int i = bottom + 1; i <= p.Last(); ++i) {
        const double d = p.Depth(i);
        while (d < level) {
            rows.push_front(p.Interpolated(level, previous, i));
            level = levelAt(--k);
        }
        if (d < minimum) {
            previous = i;
            minimum = d;
        }
    }
    for (; k >= 1; --k)
        rows.push_front(ProfileSampler::EmptyRow(levelAt(k)));
    return {rows.begin(), rows.end()};
}

}  // namespace

std::vector<StdDepthRow> StdDepthRows(ProfileSampler& p,
                                      const std::array<int, kStdDepthCount>& depths, bool upCast) {
    if (p.Empty())
        return {};
    std::vector<StdDepthRow> rows = upCast ? UpCast(p, depths) : DownCast(p, depths);
    p.SetColumnValues(rows);
    return rows;
}

std::vector<StdDepthRow> BuildStdDepthTable(Session& s,
                                            const std::array<int, kStdDepthCount>& depths) {
    SelectedSeriesScope scope(s);
    ProfileSampler p(s);
    return StdDepthRows(p, depths, s.Sel.UpCast);
}

}  // namespace vx
