/*
 * Writes a hand-made cast as a current-version file set through the program's own Session and save
 * path. WriteCastRows fills the store with one record per row, two seconds apart, adds a single
 * series line, calls DeriveFlags and saves, passing the encoded series file to be written with the
 * set.
 */
#include "support/ProfileCast.h"

#include "data/DateTime.h"
#include "data/Session.h"

namespace vx::test {

FileResult WriteProfileCast(const std::string& base, int32_t flags, bool position,
                            bool keepUnflagged, int16_t timeZone) {
    return WriteCastRows(base, {kCastRows.begin(), kCastRows.end()}, flags, position, keepUnflagged,
                         timeZone);
}

FileResult WriteCastRows(const std::string& base, const std::vector<CastRow>& rows, int32_t flags,
                         bool position, bool keepUnflagged, int16_t timeZone) {
    Session s;
    MeasStore& st = s.Store;
    st.Clear();
    st.FileBase = base;
    st.Header.FileType = kCurrentFileType;
    st.Header.FirstFileType = kCurrentFileType;
    st.Header.InstrumentNo = kCastInstrument;
    st.Header.ChannelFlags = flags;
    st.Header.ModelIndex = 0;
    // Falls back to 0.0 if the start cannot be encoded.
    const TDateTime start = EncodeDateTime({2026, 5, 14, 8, 30, 0, 0}).value_or(0.0);
    // A channel keeps the row's value when its bit is in flags or keepUnflagged is set; pressure
    // is always stored.
    const auto kept = [=](int32_t bit, double v) {
        return (flags & bit) || keepUnflagged ? v : -999.0;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CastRow& row = rows[i];
        MeasRecord r;
        r.Date = BytesFromDateTime(start + static_cast<double>(2 * i) / kSecondsPerDay);
        // Only the first record carries the 2-second interval; the rest hold 0.
        r.Interval = static_cast<int16_t>(i == 0 ? 2 : 0);
        r.MeasNo = static_cast<int32_t>(i + 1);
        r.Pressure = row.P;
        r.Temperature = kept(0x4, row.T);
        r.Salinity = kept(0x1, row.S);
        r.Conductivity = kept(0x2, row.C);
        r.SoundVel = kept(0x10, row.c);
        st.Append(r);
    }
    RefLine line;
    line.RecordPos = 1;
    line.StartMeasNo = 1;
    line.Start = BytesFromDateTime(start);
    line.Interval = 2;
    line.AirPressure = 760.0f;
    line.TimeZone = timeZone;
    if (position) {
        line.StartLat = kCastLat;
        line.StartLon = kCastLon;
    }
    st.RefCount = 1;
    st.Ref(1) = line;
    st.RefLinesLoaded = true;
    st.CurrentSeries = 1;
    st.Loaded = true;
    s.DeriveFlags();
    SaveAlso also;
    // The series file is encoded from the store and written along with the set.
    also.Files.push_back({".RF2", EncodeRefFile(st)});
    return SaveFileSet(s, false, false, also);
}

}  // namespace vx::test
