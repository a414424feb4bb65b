// What the drift page's grid and header strip show for a group.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "calibration/DriftCal.h"

namespace vx::cal {

inline constexpr int kDriftGridColumns = 12;
inline constexpr int kDriftGridRows = 5;
using DriftGridText = std::array<std::array<std::string, kDriftGridColumns>, kDriftGridRows>;

// Reading at the reference level minus reading at the k-th selected level
// (k 1..4) of a row; none unless both readings are above 0.
std::optional<double> DriftDiff(const DriftTable& table, DriftGroup group, int row, int k);

// Rows 0..4 by columns 0..11: the headings ("R", "Value", "Diff"), the PT
// row and the three reading rows with their Diff cells and, in columns 10
// and 11, the fifth level's Diff over that of the first and of the third
// row. Values that show as zero are empty.
DriftGridText DriftGrid(const DriftTable& table, DriftGroup group);

// The header strip: "20 deg C", "0.5 deg C", ... for the five levels.
std::array<std::string, 5> DriftLevelHeadings(const DriftTable& table, DriftGroup group);

}  // namespace vx::cal
