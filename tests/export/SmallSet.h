// A hand-made measurement file of a few records, whose exported values can
// be worked out on paper: temperature, pressure and sound velocity (no
// salinity or conductivity, so nothing needs the seawater equations), one
// record a second from each series' start.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/DateTime.h"
#include "data/FileSet.h"

namespace vx::test {

struct SmallRecord {
    double P, T, SV;
};

inline void AddSmallSeries(Session& s, DateBytes start, const std::vector<SmallRecord>& rows) {
    MeasStore& st = s.Store;
    const int first = st.Count();
    const int firstNo = first + 1;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        MeasRecord r;
        r.Date = BytesFromDateTime(*DateTimeFromBytes(start) + static_cast<double>(k) / 86400.0);
        r.Interval = k == 0 ? 1 : 0;
        r.MeasNo = firstNo + static_cast<int>(k);
        r.Pressure = rows[k].P;
        r.Temperature = rows[k].T;
        r.SoundVel = rows[k].SV;
        st.Append(r);
    }
    RefLine& l = st.Ref(++st.RefCount);
    l = RefLine{};
    l.RecordPos = first + 1;
    l.StartMeasNo = firstNo;
    l.Start = start;
    l.Interval = 1;
    st.RefLinesLoaded = true;
    st.Loaded = true;
    st.CurrentSeries = 1;
}

// A session holding an instrument 77 file of flags T, D and c (0x1C), model 0.
inline void StartSmallFile(Session& s, const std::string& base, int32_t flags = 0x1C) {
    s.Store.Clear();
    s.Store.RefCount = 0;
    s.Store.Header = FileHeader{};
    s.Store.Header.FileType = kCurrentFileType;
    s.Store.Header.InstrumentNo = 77;
    s.Store.Header.ChannelFlags = flags;
    s.Store.FileBase = base;
    s.DeriveFlags();
}

}  // namespace vx::test
