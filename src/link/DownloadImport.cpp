// The download fed from files: a station file's series and a burst file.
#include <algorithm>

#include "Download.h"
#include "data/ChannelCatalogue.h"

namespace vx {

// Sets the download up as if a dump's header had been read, so the station file's lines go
// straight to the data phase. A flags value of 0 falls back to the type value 13. The interval is
// clamped to 1..32767, so 0 becomes 1 and 40000 becomes 32767. Because station_ is set, Phase2
// ignores later date lines, and only this one starts a series.
void Download::StartStation(int32_t flags, long instrumentNo, int model,
                            const std::string& dateLine, int interval) {
    if (!active_)
        return;
    typeFlags_ = flags != 0 ? flags : 13;
    typeName_ = ConfigText(typeFlags_, 0, false);
    instrumentNo_ = instrumentNo;
    subType_ = model;
    anyHeader_ = typeKnown_ = headerDone_ = true;
    // The receiver's own date parser, as for a dump's date line.
    DateLine(dateLine, true);
    station_ = true;
    newSeries_ = true;
    pendingInterval_ = std::clamp(interval, 1, 32767);
    dateParsed_ = true;
    ui_.Status(dlmsg::kReceiving);
    phase_ = DownloadPhase::Data;
    ui_.ShowProgressPage();
}

// Fills the store directly from the burst's pressures, up to kBurstMaxMeasurements of them, under
// one series line, and then saves through EndOfData. keepTimes_ stops SaveAtEnd from stamping the
// record times again.
void Download::TakeBurst(const BurstRecording& burst) {
    if (!active_)
        return;
    MeasStore& st = s_.Store;
    typeFlags_ = ch::Pressure;
    typeName_ = ConfigText(typeFlags_, 0, false);
    instrumentNo_ = burst.InstrumentNo;
    subType_ = ModelFromId("", false);
    anyHeader_ = typeKnown_ = headerDone_ = true;
    keepTimes_ = true;
    phase_ = DownloadPhase::Data;
    const int n =
        static_cast<int>(std::min<std::size_t>(burst.Pressures.size(), kBurstMaxMeasurements));
    for (int k = 0; k < n; ++k) {
        MeasRecord r;
        // Measurement k at start + k fifths of a second, in whole seconds.
        const long long tenths = 2LL * k;
        r.Date = BytesFromDateTime(burst.Start + static_cast<double>(tenths / 10) / kSecondsPerDay);
        // Only the first record carries the interval; the others have 0.
        r.Interval = k == 0 ? kBurstInterval : 0;
        r.MeasNo = k + 1;
        r.Pressure = burst.Pressures[static_cast<std::size_t>(k)];
        st.Put(k, r);
        st.SetOxygen(k, static_cast<float>(kMissing));
        s_.Optional.SetRawPair(k, {static_cast<float>(kMissing), static_cast<float>(kMissing)});
    }
    if (n > 0) {
        RefLine& l = st.Ref(st.RefCount = 1);
        l = RefLine{};
        l.RecordPos = 1;
        l.StartMeasNo = 1;
        l.Start = st.RecordAt(0).Date;
        l.Interval = kBurstInterval;
        l.AirPressure = static_cast<float>(dump::kDefaultAirPressure);
        l.Integration = -1;
        firstNo_ = 1;
        lastNo_ = n;
        anyNumber_ = haveAnyRecord_ = true;
        // EndOfData saves nothing when recordIndex_ is 0, so a burst of a single pressure ends
        // without a file.
        recordIndex_ = n - 1;
    }
    // Each unreadable line in the burst counts as one error, so SaveAtEnd asks before masking.
    if (burst.BadLines > 0) {
        error_ = true;
        errorCount_ += burst.BadLines;
    }
    ui_.ProgressLabel(std::to_string(n));
    EndOfData();
}

}  // namespace vx
