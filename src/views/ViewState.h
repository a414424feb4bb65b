// What the main window's display options say about the list and the
// tables: which rows and which table they show, whether the averages line
// and the legend are visible, how numbers are written. The GPS columns
// follow the session's GPS display setting, which the column set already
// reads.
#pragma once

namespace vx {

struct ViewState {
    bool OnlySelectedSeries = false;
    // The averages line; it only shows in only-selected-series mode.
    bool AverageLine = false;
    bool Legend = true;
    // The machine's decimal separator.
    char DecimalSeparator = '.';
    // The table shown: 0 standard temperatures, 1 standard depths, 2
    // standard depths sectioned.
    int TableKind = 1;
    // Gravity and the depth-weighted averages as extra columns of the
    // sectioned table.
    bool AvgInStdDepthSect = false;
    // The sectioned table averages all passes: date and time columns.
    bool MultiPass = false;
    // The TEOS-10 columns (SA, CT, sigma0, N2) after the list's others.
    bool Teos10Columns = false;
    // "Hide flagged samples": samples the quality tests found suspect or
    // failed are left out of the list, tables and graphs.
    bool HideFlagged = false;

    bool AverageLineShown() const { return AverageLine && OnlySelectedSeries; }
};

}  // namespace vx
