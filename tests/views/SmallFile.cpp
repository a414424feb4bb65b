/*
 * Builds the SmallFile fixture. Its header has salinity, conductivity, temperature, pressure and
 * oxygen channels. It holds six records with oxygen and positions, two reference lines that start
 * at measurements 1 and 4, and a selection of series 2's first two measurements. One record has a
 * salinity too wide for its column, one has no valid date and one has a missing position.
 * DeriveFlags runs before HasPositions is forced on, and the catalogue is chosen last so it sees
 * the finished session.
 */
#include "SmallFile.h"

namespace vx::test {

SmallFile::SmallFile() {
    MeasStore& st = s.Store;
    st.Header.ChannelFlags =
        ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure | ch::Oxygen;
    st.Header.InstrumentNo = 1234;
    st.Header.ModelIndex = 1;  // an RM instrument: reports integration
    st.Header.HeaderOptions = 1;
    st.FileBase = "/data/casts/CAST1";
    for (int i = 0; i < 6; ++i) {
        MeasRecord r;
        r.MeasNo = i + 1;
        // The fields run year, month, day, hour, minute, second: {7, 3, 5, 12, 34, ...} shows as
        // "05.Mar-07". Seconds run from 55 to 60, so record 5 rolls over to 12:35:00.
        r.Date = DateBytes{7, 3, 5, 12, 34, static_cast<uint8_t>(55 + i)};
        if (r.Date.Second >= 60) {
            r.Date.Minute = 35;
            r.Date.Second = static_cast<uint8_t>(r.Date.Second - 60);
        }
        // Records 0 and 3 carry the 90-second interval, matching the reference lines at record
        // positions 1 and 4.
        r.Interval = i == 0 || i == 3 ? 90 : 0;
        r.Salinity = 35.0 + i * 0.1;
        r.Conductivity = 42.0;
        r.Temperature = 10.0 + 2 * i;
        r.Pressure = 10.0;
        st.Append(r);
        st.SetOxygen(i, static_cast<float>(90 + 2 * i));
        // Latitudes run from 59.05 N in steps of 0.01. The longitude is 10 + 5/60 = 10.0833.
        st.SetPosition(i, Position{59.05 + i * 0.01, 10.0 + 5.0 / 60});
    }
    st.RecordAt(1).Salinity = 123456.0;  // wider than its column
    st.RecordAt(2).Date.Month = 13;      // no date
    st.SetPosition(5, Position{kMissingPosition, kMissingPosition});
    RefLine one;
    one.RecordPos = 1;
    one.StartMeasNo = 1;
    one.Interval = 90;
    one.AirPressure = 760.0f;
    RefLine two = one;
    two.RecordPos = 4;
    two.StartMeasNo = 4;
    two.AirPressure = 750.0f;
    two.ChartDatum = 1.5;
    two.Integration = 4;
    two.TimeZone = 0;
    two.StartLat = 59.05;
    two.StartLon = 10.25;
    two.EndLat = 59.15;
    two.EndLon = 10.35;
    st.Ref(1) = one;
    st.Ref(2) = two;
    st.RefCount = 2;
    st.RefLinesLoaded = true;
    st.Loaded = true;
    s.DeriveFlags();
    // This is set after DeriveFlags, so positions count as present whatever DeriveFlags derived.
    st.MutableFlags().HasPositions = true;
    s.Settings.GpsDisplay = true;
    s.Settings.DepthType = 0;
    // Series 2, its first two measurements.
    s.Sel.SelSeries = 2;
    st.CurrentSeries = 2;
    // SelFirst and SelLast are record indices 3 and 4, while SelFirstNo 4 is the measurement
    // number of record 3.
    s.Sel.SelFirst = 3;
    s.Sel.SelLast = 4;
    s.Sel.SelFirstNo = 4;
    s.Sel.SelCount = 2;
    s.Sel.SelInterval = 90;
    cat.SelectEntries(s);
}

}  // namespace vx::test
