// The selection every view and export works on: one series, and within it a
// contiguous run of measurements, optionally the up-cast.
#pragma once

namespace vx {

struct Selection {
    int SelSeries = 0;    // 1..RefCount; the store's CurrentSeries follows it
    int SelFirst = 0;     // record index of the first selected measurement
    int SelLast = 0;      // record index of the last selected measurement
    int SelFirstNo = 0;   // MeasNo of the first selected measurement
    int SelCount = 0;     // number of selected measurements
    int SelInterval = 0;  // interval of the selected series, seconds
    bool UpCast = false;
    int TurnIndex = 0;  // record index of the deepest selected record
    bool MaskShallow = true;
    double MinDepth = 0.1;  // metres
};

}  // namespace vx
