// What the main window's display options say about the list: which rows
// it shows, whether the averages line and the legend are visible, how
// numbers are written. The GPS columns follow the session's GPS display
// setting, which the column set already reads.
#pragma once

namespace vx {

struct ViewState {
    bool OnlySelectedSeries = false;
    // The averages line; it only shows in only-selected-series mode.
    bool AverageLine = false;
    bool Legend = true;
    // The machine's decimal separator.
    char DecimalSeparator = '.';

    bool AverageLineShown() const { return AverageLine && OnlySelectedSeries; }
};

}  // namespace vx
