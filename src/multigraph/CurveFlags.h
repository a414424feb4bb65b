// The flagged points of the multigraph's curves: for each curve the points
// (indices into its CurvePoints) whose quality flag is suspect or fail.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphs/QcPoints.h"
#include "multigraph/CurveTable.h"

namespace vx {

struct CurveFlagMarks {
    std::array<std::vector<int>, kCurveCount> Points;
    // The record index of every loaded point.
    std::vector<int> Records;
};

// The quantity a curve draws, for the channels its flag comes from.
Quantity QuantityOfCurve(Curve c);

// The marks of the points loaded from `records` (in point order).
CurveFlagMarks FlagMarksOf(const SetQc& qc, std::vector<int> records);

}  // namespace vx
