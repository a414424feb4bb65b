// The selection every view and export works on: one series, and within it a
// contiguous run of measurements, optionally the up-cast; and the statistics
// over it that scaling, averages and exports read.
#pragma once

namespace vx {

// Minimum, maximum and sum of one quantity over the selection.
struct ValueRange {
    bool Present = false;  // the file has this quantity
    double Min = 0, Max = 0, Sum = 0;
};

struct SelectionStats {
    ValueRange Salinity, Conductivity, Temperature, Depth, SoundVel, OxygenSat, OxygenConc;
    ValueRange Optional1, Optional2, Optional1Conc, Optional2Conc, Density;
    int Count = 0;  // measurements the sums run over
};

struct Selection {
    int SelSeries = 0;    // 1..RefCount; the store's CurrentSeries follows it
    int SelFirst = 0;     // record index of the first selected measurement
    int SelLast = 0;      // record index of the last selected measurement
    int SelFirstNo = 0;   // MeasNo of the first selected measurement
    int SelCount = 0;     // number of selected measurements
    int SelInterval = 0;  // interval of the selected series, seconds
    bool UpCast = false;
    int TurnIndex = 0;        // record index of the deepest selected record
    bool MaskShallow = true;  // setting Select/Mask0Depth
    double MinDepth = 0.1;    // metres, setting Options/MinDybdeForslag
    SelectionStats Stats;
};

}  // namespace vx
