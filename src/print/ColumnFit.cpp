/*
 * Chooses a font size and column edges for a printed table. It lowers the point size one step at a
 * time from the start size until the natural widths of all columns fit the line, or size 1 is
 * reached. The spare width is then shared as an equal, capped gap after each column, and the
 * running sums give the right edges.
 */
#include "print/ColumnFit.h"

#include <algorithm>

namespace vx {
namespace {

std::vector<int> NaturalWidths(const std::vector<FitColumn>& columns, bool list,
                               const TextMeasure& m) {
    // Widths come from the measure's current point size, so this runs only after SetPointSize.
    const int zero = m.Width("0"), a = m.Width("A");
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Every column but the first adds the width of one "A" before its heading as separation.
        const int heading = m.Width(columns[i].Heading) + (i > 0 ? a : 0);
        // Values are sized in digit widths. With 6 chars in list mode and a "0" width of 10, the
        // values take 70.
        const int values = (columns[i].Chars + (list ? 1 : 0)) * zero;
        widths.push_back(std::max(heading, values));
    }
    return widths;
}

}  // namespace

ColumnFitting FitColumns(const std::vector<FitColumn>& columns, int lineWidth, int startPoints,
                         bool list, TextMeasure& measure) {
    int points = std::max(startPoints, 1);
    std::vector<int> widths;
    int spare = 0;
    for (;; --points) {
        measure.SetPointSize(points);
        widths = NaturalWidths(columns, list, measure);
        int total = 0;
        for (int w : widths)
            total += w;
        spare = lineWidth - total;
        // At size 1 the loop stops even when the columns are still too wide; the gap is then 0 and
        // the line overflows.
        if (spare >= 0 || points == 1)
            break;
    }
    const int n = static_cast<int>(columns.size());
    // With 250 spare over 4 columns, each gap is 62, capped at kMaxColumnGap. The gap follows
    // every column, including the last.
    const int gap = n > 0 && spare > 0 ? std::min(spare / n, kMaxColumnGap) : 0;
    ColumnFitting fit;
    fit.PointSize = points;
    int right = 0;
    for (int w : widths) {
        right += w + gap;
        fit.Rights.push_back(right);
    }
    return fit;
}

}  // namespace vx
