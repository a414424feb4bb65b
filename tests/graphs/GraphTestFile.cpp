/*
 * Builds the test file in memory. The constructor sets file type, channel flags and depth type 0,
 * derives the session flags, then lets the catalogue pick its entries. AddSeries appends a
 * reference line and its records, and Select fixes a selection and its statistics.
 */
#include "GraphTestFile.h"

#include "seawater/SelectionOps.h"

namespace vx::test {

GraphTestFile::GraphTestFile(std::int32_t flags) {
    s.Store.Header.FileType = 12;
    s.Store.Header.ChannelFlags = flags;
    s.Store.FileBase = "/data/CAST01";
    s.Settings.DepthType = 0;
    s.DeriveFlags();
    s.Store.Loaded = true;
    cat.SelectEntries(s);
}

void GraphTestFile::AddSeries(int firstNo, int interval, std::initializer_list<Rec> recs,
                              float airPressure) {
    RefLine line;
    // Position of the series' first record, counted from 1.
    line.RecordPos = s.Store.Count() + 1;
    line.StartMeasNo = firstNo;
    line.Interval = static_cast<std::int16_t>(interval);
    line.AirPressure = airPressure;
    line.Start = {26, 3, 4, 5, 6, 7};
    s.Store.Ref(++s.Store.RefCount) = line;
    s.Store.RefLinesLoaded = true;
    int no = firstNo;
    for (const Rec& x : recs) {
        MeasRecord r;
        r.MeasNo = no++;
        r.Pressure = x.P;
        r.Temperature = x.T;
        r.Salinity = x.S;
        r.Conductivity = 40;
        r.SoundVel = 1500 + x.P;
        // The index is taken before Append, so it addresses the record just added.
        const int i = s.Store.Count();
        s.Store.Append(r);
        s.Store.SetOxygen(i, 90);
    }
}

void GraphTestFile::Select(int k, bool upCast) {
    s.Sel.MaskShallow = false;
    s.Sel.UpCast = upCast;
    SelectWholeSeries(s, k);
    ComputeSelectionStats(s);
}

}  // namespace vx::test
