/*
 * Fills the fixture session with 21 records whose channels are each a linear function of pressure,
 * then adds a single reference line for series 1. The selection is then set by hand to the whole
 * series, turning at the deepest record, and the catalogue chooses its entries last, from the
 * finished session.
 */
#include "SmallCast.h"

namespace vx::test {

SmallCast::SmallCast() {
    MeasStore& st = s.Store;
    st.Header.ChannelFlags = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure |
                             ch::Oxygen | ch::SoundVel;
    st.Header.InstrumentNo = 567;
    st.FileBase = "/data/casts/FJORD";
    for (int i = 0; i < kCount; ++i) {
        MeasRecord r;
        r.MeasNo = i + 1;
        r.Date = DateBytes{24, 6, 1, 10, 0, 0};
        // Only the first record carries the interval of 2, the same value the reference line and
        // the selection hold.
        r.Interval = i == 0 ? 2 : 0;
        r.Pressure = PressureAt(i);
        r.Salinity = 30.0 + 0.2 * r.Pressure;
        r.Conductivity = 38.0 + 0.1 * r.Pressure;
        r.Temperature = 12.0 - 0.3 * r.Pressure;
        r.SoundVel = 1490.0 + r.Pressure;
        st.Append(r);
        // Oxygen is set through the store by index, after the record has been appended.
        st.SetOxygen(i, static_cast<float>(95.0 - r.Pressure));
    }
    RefLine line;
    line.RecordPos = 1;
    line.StartMeasNo = 1;
    line.Interval = 2;
    line.AirPressure = 760.0f;
    st.Ref(1) = line;
    st.RefCount = 1;
    st.RefLinesLoaded = true;
    st.Loaded = true;
    st.CurrentSeries = 1;
    // The flags are derived once the store is complete, before the selection and catalogue use
    // them.
    s.DeriveFlags();
    s.Settings.DepthType = 0;
    s.Sel.SelSeries = 1;
    s.Sel.SelFirst = 0;
    s.Sel.SelLast = kCount - 1;
    s.Sel.SelFirstNo = 1;
    s.Sel.SelCount = kCount;
    s.Sel.SelInterval = 2;
    s.Sel.TurnIndex = kDeepest;
    s.Sel.UpCast = false;
    cat.SelectEntries(s);
}

}  // namespace vx::test
