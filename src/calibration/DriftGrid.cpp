/*
 * Turns a drift table into the text of the drift page's grid and level headings for one group.
 * Columns follow the group's selected levels, reference level first. Each level's value sits in an
 * odd column and its Diff in the even column to its left. DriftDiff supplies both the Diff cells
 * and the ratios in columns 10 and 11.
 */
#include "calibration/DriftGrid.h"

#include "calibration/NumberText.h"

namespace vx::cal {
namespace {

std::string Shown(double v, int decimals) {
    std::string text = FixedText(v, decimals);
    return ShowsZero(text) ? std::string() : text;
}

}  // namespace

std::optional<double> DriftDiff(const DriftTable& table, DriftGroup group, int row, int k) {
    const auto& r = table.Readings[row];
    const int level = SelectedLevels(group)[k];
    // Written with ! so that a NaN reading also counts as no value.
    if (!(r[kDriftReferenceLevel] > 0) || !(r[level] > 0))
        return std::nullopt;
    return r[kDriftReferenceLevel] - r[level];
}

DriftGridText DriftGrid(const DriftTable& table, DriftGroup group) {
    DriftGridText grid;
    const std::array<int, 5> levels = SelectedLevels(group);
    grid[0][0] = "R";
    grid[1][0] = "PT";
    for (int k = 0; k < 5; ++k) {
        grid[0][2 * k + 1] = "Value";
        if (k > 0)
            grid[0][2 * k] = "Diff";
        grid[1][2 * k + 1] = Shown(table.Pt[levels[k]], 2);
    }
    for (int row = 0; row < kDriftRows; ++row) {
        auto& cells = grid[row + 2];
        cells[0] = FixedText(table.RowValues[row], 0);
        for (int k = 0; k < 5; ++k) {
            cells[2 * k + 1] = Shown(table.Readings[row][levels[k]], 0);
            if (k > 0)
                if (const auto diff = DriftDiff(table, group, row, k))
                    cells[2 * k] = Shown(*diff, 0);
        }
        const auto own = DriftDiff(table, group, row, 4);
        const auto first = DriftDiff(table, group, 0, 4);
        const auto third = DriftDiff(table, group, 2, 4);
        // Example: an own Diff of 30 and a first-row Diff of 60 give "0.50", and the first row
        // always shows "1.00" in column 10 when it has a value. These cells use FixedText, so a
        // ratio of 0 shows as "0.00" rather than empty.
        if (own && first && *first != 0)
            cells[10] = FixedText(*own / *first, 2);
        if (own && third && *third != 0)
            cells[11] = FixedText(*own / *third, 2);
    }
    return grid;
}

std::array<std::string, 5> DriftLevelHeadings(const DriftTable& table, DriftGroup group) {
    std::array<std::string, 5> headings;
    const std::array<int, 5> levels = SelectedLevels(group);
    for (int k = 0; k < 5; ++k) {
        std::string t = FixedText(table.LevelTemperatures[levels[k]], 1);
        // 20.0 becomes "20", while 0.5 stays "0.5".
        if (t.size() >= 2 && t.ends_with(".0"))
            t.resize(t.size() - 2);
        headings[k] = t + " deg C";
    }
    return headings;
}

}  // namespace vx::cal
