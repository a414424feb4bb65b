/*
 * Builds an InstrumentMemory from a measurement store or from synthesized sample data. Records are
 * capped at kMemoryCapacity and split into consecutive index ranges by their series lines. Each
 * range becomes a MemorySeries: its settings come from the line, and its samples copy the measured
 * values plus oxygen and the two optional channels. Series whose range is empty are left out.
 * LoadMemory opens a file set and goes through the store path.
 */
#include "InstrumentMemory.h"

#include <algorithm>

#include "data/ChannelCatalogue.h"
#include "data/FileNames.h"
#include "data/MeasStore.h"

namespace vx::sim {

int InstrumentMemory::Count() const {
    std::size_t n = 0;
    for (const MemorySeries& s : Series)
        n += s.Samples.size();
    return static_cast<int>(n);
}

// Takes the largest measurement number among the last samples of the series and adds one; an empty
// memory gives 1.
int32_t InstrumentMemory::NextMeasNo() const {
    int32_t last = 0;
    for (const MemorySeries& s : Series)
        if (!s.Samples.empty())
            last = std::max(last, s.Samples.back().MeasNo);
    return last + 1;
}

namespace {

MemorySeries SeriesFromLine(const RefLine& line) {
    MemorySeries s;
    s.Start = line.Start;
    // A non-positive interval becomes 1 second.
    s.Interval = line.Interval > 0 ? line.Interval : 1;
    s.AirPressure = line.AirPressure;
    s.Integration = line.Integration;
    s.TimeZone = line.TimeZone;
    return s;
}

MemorySample SampleOf(const MeasRecord& r) {
    MemorySample m;
    m.MeasNo = r.MeasNo;
    m.Salinity = r.Salinity;
    m.Conductivity = r.Conductivity;
    m.Temperature = r.Temperature;
    m.Pressure = r.Pressure;
    m.SoundVel = r.SoundVel;
    return m;
}

// Record index ranges [first, end) of the series lines, in order, covering
// every record once even when the lines are out of order or out of range.
std::vector<std::pair<int, int>> SeriesRanges(const std::vector<RefLine>& lines, int count) {
    std::vector<std::pair<int, int>> ranges;
    int first = 0;
    // RecordPos is 1-based, so the records of line k+1 start at index RecordPos - 1. Example:
    // count 10 with RecordPos 1, 4, 20 gives [0,3) and [3,10), and the third line gets no range. A
    // position at or before first gives an empty range, and the last line reached takes all
    // remaining records.
    for (std::size_t k = 0; k < lines.size() && first < count; ++k) {
        int end = count;
        if (k + 1 < lines.size())
            end = std::clamp(lines[k + 1].RecordPos - 1, first, count);
        ranges.emplace_back(first, end);
        first = end;
    }
    return ranges;
}

}  // namespace

InstrumentMemory MemoryFromSession(const Session& s) {
    const MeasStore& st = s.Store;
    InstrumentMemory m;
    m.ChannelFlags = EntryChoice::Of(s).Flags;
    m.ModelIndex = st.Header.ModelIndex;
    m.InstrumentNo = st.Header.InstrumentNo;
    m.MeasuredAirPressure = (st.Header.HeaderOptions & 1) != 0;
    // Records beyond the instrument's capacity are not carried over.
    const int n = std::min(st.Count(), kMemoryCapacity);
    if (n == 0)
        return m;
    std::vector<RefLine> lines;
    for (int k = 1; k <= st.RefCount; ++k)
        lines.push_back(st.Ref(k));
    // A store without reference lines becomes a single series taken from the first record's date
    // and interval, with its integration marked not reported.
    if (lines.empty()) {
        const MeasRecord& r0 = st.RecordAt(0);
        RefLine l;
        l.RecordPos = 1;
        l.StartMeasNo = r0.MeasNo;
        l.Start = r0.Date;
        l.Interval = r0.Interval;
        l.Integration = -2;
        lines.push_back(l);
    }
    // ranges never has more entries than lines, so lines[k] below is always in range.
    const auto ranges = SeriesRanges(lines, n);
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        MemorySeries series = SeriesFromLine(lines[k]);
        for (int i = ranges[k].first; i < ranges[k].second; ++i) {
            MemorySample sample = SampleOf(st.RecordAt(i));
            sample.Oxygen = st.Oxygen(i);
            const OptionalChannelStore::Pair opt = s.Optional.RawPair(i);
            sample.Opt1 = opt[0];
            sample.Opt2 = opt[1];
            series.Samples.push_back(sample);
        }
        if (!series.Samples.empty())
            m.Series.push_back(std::move(series));
    }
    return m;
}

InstrumentMemory MemoryFromSample(const SampleData& d) {
    InstrumentMemory m;
    m.ChannelFlags = d.header.ChannelFlags;
    m.ModelIndex = d.header.ModelIndex;
    m.InstrumentNo = d.header.InstrumentNo;
    m.MeasuredAirPressure = (d.header.HeaderOptions & 1) != 0;
    // records, oxygen and optional are read with the same index i.
    const int n = static_cast<int>(std::min<std::size_t>(d.records.size(), kMemoryCapacity));
    const auto ranges = SeriesRanges(d.series, n);
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        MemorySeries series = SeriesFromLine(d.series[k]);
        for (int i = ranges[k].first; i < ranges[k].second; ++i) {
            MemorySample sample = SampleOf(d.records[i]);
            sample.Oxygen = d.oxygen[i];
            sample.Opt1 = d.optional[i][0];
            sample.Opt2 = d.optional[i][1];
            series.Samples.push_back(sample);
        }
        if (!series.Samples.empty())
            m.Series.push_back(std::move(series));
    }
    return m;
}

FileResult LoadMemory(const std::string& path, InstrumentMemory& out) {
    Session s;
    s.Store.FileBase = BaseOfFileName(path);
    // On failure the open's result is returned and out is left as it was.
    if (FileResult r = OpenFileSet(s); !r)
        return r;
    out = MemoryFromSession(s);
    return {};
}

}  // namespace vx::sim
