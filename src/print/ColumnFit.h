// Columns of a printed list or table across the line: each as wide as its
// heading or its widest value, the spare width spread between them, and the
// font made smaller until the line fits.
#pragma once

#include <string>
#include <vector>

#include "print/TextMeasure.h"

namespace vx {

struct FitColumn {
    std::string Heading;
    int Chars = 0;  // width of the column's values in characters
};

struct ColumnFitting {
    int PointSize = 0;
    // Right edge of each column, from the line's left edge; values and
    // headings are right-aligned there.
    std::vector<int> Rights;
};

inline constexpr int kMaxColumnGap = 120;

// `list` gives every column one character more than its values (the list's
// own spacing). The measure is left at the fitted size.
ColumnFitting FitColumns(const std::vector<FitColumn>& columns, int lineWidth, int startPoints,
                         bool list, TextMeasure& measure);

}  // namespace vx
