// The Compare page: the bath levels read from the reference instrument
// beside those read from the calibrated one, row by row, and their
// difference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::cal {

struct CompareRow {
    std::string Number;      // 1, 2, ...
    std::string Reference;   // 4 decimals; empty past the reference's levels
    std::string Calibrated;  // 4 decimals; empty past the calibrated levels
    std::string Diff;        // reference - calibrated, where both are present
};

// As many rows as the longer of the two lists.
std::vector<CompareRow> CompareRows(const std::vector<double>& reference,
                                    const std::vector<double>& calibrated);

// The heading of a column: "Inst: " + the instrument number.
std::string CompareHeading(std::string_view instrument);

}  // namespace vx::cal
