/*
 * Works on the session's measurement store. Records with a non-zero Interval start a series, and
 * BuildRefLines turns each of them into a 1-based series line. StampRecordTimes dates records from
 * those series-start records, building the lines first when they are not loaded. RetimeRecords
 * dates records from the start times held in the lines. The other functions blank channels the
 * file flags do not claim, derive salinity or conductivity from the other, and reset the store and
 * session on close. Times are TDateTime day fractions, and the arithmetic on them is done in whole
 * seconds.
 */
#include "StoreOps.h"

#include <cmath>

#include "FileSet.h"
#include "equations/Pss78.h"

namespace vx {
namespace {

// Rounds the current time to the nearest second: 123.6 seconds gives floor(124.1) = 124, then back
// to a day fraction.
TDateTime WholeSecondsNow(const Session& s) {
    const double secs = std::floor(s.Time().Now() * kSecondsPerDay + 0.5);
    return secs / kSecondsPerDay;
}

// Example: t worth 1000 seconds plus 30 seconds gives 1030 / kSecondsPerDay.
TDateTime AddSeconds(TDateTime t, long long seconds) {
    // Work in whole seconds so long series do not accumulate rounding.
    const long long base = std::llround(t * kSecondsPerDay);
    return static_cast<double>(base + seconds) / kSecondsPerDay;
}

}  // namespace

// Does nothing once lines are loaded. Lines are numbered from 1, and RecordPos is the 1-based
// record position: series starts at record indices 0 and 5 give Ref(1).RecordPos 1 and
// Ref(2).RecordPos 6.
void BuildRefLines(Session& s) {
    MeasStore& st = s.Store;
    if (st.RefLinesLoaded)
        return;
    st.RefCount = 0;
    for (int i = 0; i < st.Count() && st.RefCount < kMaxRefLines; ++i) {
        const MeasRecord& r = st.RecordAt(i);
        if (r.Interval == 0)
            continue;
        RefLine line;
        line.RecordPos = i + 1;
        line.StartMeasNo = r.MeasNo;
        line.Start = r.Date;
        line.Interval = r.Interval;
        st.Ref(++st.RefCount) = line;
    }
    // Positions are stored only when a download asked for them and the GPS display is on.
    if (st.RefCount > 0 && s.Download.Asked && s.Settings.GpsDisplay) {
        // A download knows one start and one end position: the first series
        // starts at the one, the last ends at the other.
        st.Ref(1).StartLat = s.Download.StartLat;
        st.Ref(1).StartLon = s.Download.StartLon;
        st.Ref(st.RefCount).EndLat = s.Download.EndLat;
        st.Ref(st.RefCount).EndLon = s.Download.EndLon;
    }
    // Cleared even when nothing was stored, so a later file cannot pick up these positions.
    s.Download = DownloadPositions{};  // they belong to this data only
    // Stays false when no series start exists, so the next call scans again.
    st.RefLinesLoaded = st.RefCount > 0;
    if (st.RefCount > 0 && !st.FileBase.empty())
        WriteRefFile(s, st.FileBase);
    st.CurrentSeries = 1;
}

// With a series start at MeasNo 10 and Interval 60, record 13 gets that start plus 180 seconds.
// Records before any series start use MeasNo 1, 5 seconds and time 0.0.
void StampRecordTimes(Session& s) {
    MeasStore& st = s.Store;
    if (!st.RefLinesLoaded)
        BuildRefLines(s);
    long long baseNo = 1, baseInterval = 5;
    TDateTime baseTime = 0.0;
    bool warned = false;
    for (int i = 0; i < st.Count(); ++i) {
        MeasRecord& r = st.RecordAt(i);
        if (r.Interval != 0) {
            baseNo = r.MeasNo;
            baseInterval = r.Interval;
            if (auto t = DateTimeFromBytes(r.Date)) {
                baseTime = *t;
            } else {
                baseTime = WholeSecondsNow(s);
                // One box per run: a damaged dump can hold many such series.
                if (!s.Silent() && !warned)
                    s.Ui().Warning(kInvalidDateMessage);
                // Set even when silent, so at most one warning is shown per call.
                warned = true;
            }
        }
        r.Date = BytesFromDateTime(AddSeconds(baseTime, (r.MeasNo - baseNo) * baseInterval));
    }
}

void RetimeRecords(Session& s) {
    MeasStore& st = s.Store;
    if (st.RefCount < 1)
        return;
    auto startOf = [&](int k) {
        auto t = DateTimeFromBytes(st.Ref(k).Start);
        return t ? *t : WholeSecondsNow(s);
    };
    int next = 1;
    TDateTime t = startOf(1);
    for (int i = 0; i < st.Count(); ++i) {
        MeasRecord& r = st.RecordAt(i);
        while (next < st.RefCount && r.MeasNo >= st.Ref(next + 1).StartMeasNo) {
            ++next;
            t = startOf(next);
        }
        const RefLine& line = st.Ref(next);
        const long long offset = static_cast<long long>(r.MeasNo) - line.StartMeasNo;
        r.Date = BytesFromDateTime(AddSeconds(t, offset * line.Interval));
    }
}

void ClearUnrecordedChannels(Session& s) {
    MeasStore& st = s.Store;
    const DerivedFlags& f = st.Flags();
    const bool salinity = f.HasSalinity, conductivity = f.HasConductivity;
    const bool temperature = f.HasTemperature, soundVel = f.HasSoundVel;
    // The record loop is skipped when all four channels are claimed.
    if (!(salinity && conductivity && temperature && soundVel)) {
        for (int i = 0; i < st.Count(); ++i) {
            MeasRecord& r = st.RecordAt(i);
            if (!salinity)
                r.Salinity = kMissing;
            if (!conductivity)
                r.Conductivity = kMissing;
            if (!temperature)
                r.Temperature = kMissing;
            if (!soundVel)
                r.SoundVel = kMissing;
        }
    }
    // The optional channels are touched only when an optional file is flagged.
    if (!f.HasOptionalFile)
        return;
    // Channel 1 counts as recorded under either of its two flags.
    const bool opt1 = f.HasOptional1 || f.HasOptional1Typed, opt2 = f.HasOptional2;
    if (opt1 && opt2)
        return;
    for (int i = 0; i < st.Count(); ++i) {
        if (!opt1)
            s.Optional.SetOpt1(i, static_cast<float>(kMissing));
        if (!opt2)
            s.Optional.SetOpt2(i, static_cast<float>(kMissing));
    }
}

void CompleteSalCond(Session& s) {
    MeasStore& st = s.Store;
    const DerivedFlags& f = st.Flags();
    // Nothing to derive when both channels or neither are recorded.
    if (f.HasSalinity == f.HasConductivity)
        return;
    const bool fromSalinity = f.HasSalinity;
    for (int i = 0; i < st.Count(); ++i) {
        MeasRecord& r = st.RecordAt(i);
        const double source = fromSalinity ? r.Salinity : r.Conductivity;
        // A reference to the unrecorded field, so a single assignment fills whichever one it is.
        double& derived = fromSalinity ? r.Conductivity : r.Salinity;
        if (!Present(source) || !Present(r.Temperature) || !Present(r.Pressure))
            derived = kMissing;
        else
            derived = fromSalinity ? ConductivityFromSalinity(source, r.Temperature, r.Pressure)
                                   : SalinityFromConductivity(source, r.Temperature, r.Pressure);
    }
}

// Resets the store, the selection, the profile and the optional values to their no-file state.
void CloseFile(Session& s) {
    MeasStore& st = s.Store;
    st.Loaded = false;
    st.ReleaseMemory();
    s.Download = DownloadPositions{};
    s.Optional.ResetValues();
    st.RefLinesLoaded = false;
    st.RefCount = 0;
    st.CurrentSeries = -1;
    s.Sel.SelSeries = s.Sel.SelFirst = s.Sel.SelLast = s.Sel.SelFirstNo = s.Sel.SelCount = 0;
    s.Profile = ProfileDepths{};
    st.FileBase.clear();
    st.Header = FileHeader{};
    st.MutableFlags().HasPositions = false;
    s.Profile.Valid = false;
    s.DepthErrorShown = false;
    // Called after the resets so the flags are derived from the cleared state.
    s.DeriveFlags();
}

}  // namespace vx
