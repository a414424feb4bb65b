/*
 * Formats what an instrument sends for a memory dump. The free functions each build one kind of
 * line: the date line, the header line, or a data line whose fields follow a DataLineLayout.
 * DumpWriter walks the series of an InstrumentMemory and hands out one line per Next call. With
 * the circular fault it builds the whole dump in its constructor and then replays it. DumpWriter
 * keeps a pointer to the memory, so the memory must outlive the writer, and DumpLines just drains
 * a writer into a vector.
 */
#include "MemoryDump.h"

#include <algorithm>
#include <cmath>

#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"
#include "sim/Text.h"

namespace vx::sim {
namespace {

// Dividing a stored pressure by this mmHg-per-mbar factor gives mbar: 758 / 0.7500616 is about
// 1010.58, as in the header example.
constexpr double kMmHgPerMbar = 0.7500616;

// Counts the decimal digits of the magnitude: 0 gives 1, -123 gives 3, 10000 gives 5.
int Digits(int64_t n) {
    int d = 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10)
        ++d;
    return d;
}

// One value field: " " + code + the value right-aligned in `width` characters.
void AppendField(std::string& line, const char* code, double value, int width, int decimals,
                 bool bad) {
    line += ' ';
    line += code;
    if (bad)
        line += Printf("%*s", width, "023");
    else
        line += Printf("%*.*f", width, decimals, value);
}

}  // namespace

// The interval is at least 1 second. It is shown in minutes when it is a whole number of minutes
// from 60 up, or longer than 9999 seconds: 120 gives "2MIN", 90 gives "90SEC", and 10001 gives
// "166MIN" (truncated). Minutes are capped at 9999, and each date field is taken modulo 100, so
// year 2026 prints as 26.
std::string FormatDateLine(const DateBytes& start, int intervalSeconds, bool gmt) {
    const int interval = std::max(intervalSeconds, 1);
    std::string intv;
    if (interval >= 60 && (interval % 60 == 0 || interval > 9999))
        intv = Printf("%dMIN", std::min(interval / 60, 9999));
    else
        intv = Printf("%dSEC", interval);
    return Printf("DATE %02d-%02d-%02d TIME %02d:%02d:%02d%s INTV %s", start.Year % 100,
                  start.Month % 100, start.Day % 100, start.Hour % 100, start.Minute % 100,
                  start.Second % 100, gmt ? " GMT" : "", intv.c_str());
}

// An empty type word from ConfigText becomes "REF". Integration -1 reads BURST MODE, 0 reads
// INTEGRATION NO, and a positive value is printed as a number; other negative values add nothing.
std::string FormatHeaderLine(const InstrumentMemory& m, const MemorySeries& s,
                             std::optional<int32_t> memoryStart) {
    std::string type = ConfigText(m.ChannelFlags, m.ModelIndex, false);
    if (type.empty())
        type = "REF";
    std::string line = Printf("%s %d", type.c_str(), m.InstrumentNo);
    if (m.MeasuredAirPressure)
        line += Printf(" AP %.2f", static_cast<double>(s.AirPressure) / kMmHgPerMbar);
    if (s.Integration == -1)
        line += " BURST MODE";
    else if (s.Integration == 0)
        line += " INTEGRATION NO";
    else if (s.Integration > 0)
        line += Printf(" INTEGRATION %d", s.Integration);
    if (memoryStart)
        line += Printf(" M %d", *memoryStart);
    return line;
}

// The first matching flag wins, in the order tested. Only channel 1 falls back to "OP" via
// Optional1, and any channel number other than 1 is treated as channel 2.
std::string OptionalCode(int32_t flags, int channel) {
    if (channel == 1) {
        if (flags & ch::Opt1Turbidity)
            return "OT";
        if (flags & ch::Opt1Fluorescence)
            return "OF";
        if (flags & ch::Opt1OpticalOx)
            return "Op";
        if (flags & ch::Opt1OS)
            return "OS";
        if (flags & ch::Optional1)
            return "OP";
        return {};
    }
    if (flags & ch::Opt2Turbidity)
        return "OT";
    if (flags & ch::Opt2Fluorescence)
        return "OF";
    if (flags & ch::Opt2OpticalOx)
        return "Op";
    if (flags & ch::Opt2OS)
        return "OS";
    return {};
}

// The number field is at least 4 digits wide and widens for larger numbers: a largest number of 7
// gives N0007, and 12345 gives N12345. Only model index 5 switches salinity and conductivity to
// three decimals.
DataLineLayout LayoutOf(const InstrumentMemory& m, int32_t largestNumber) {
    DataLineLayout l;
    l.flags = m.ChannelFlags;
    l.threeDecimals = m.ModelIndex == 5;
    l.numberWidth = std::max(4, Digits(largestNumber));
    return l;
}

std::string FormatDataLine(const DataLineLayout& layout, const MemorySample& s, int32_t number,
                           bool badValue) {
    const int32_t f = layout.flags;
    std::string line = Printf("N%0*d", layout.numberWidth, number);
    // The fault lands on the first value field the line has.
    bool bad = badValue;
    // Clearing bad after each call means only the first field the flags actually produce gets the
    // fault text, whichever channel that is.
    const auto field = [&](const char* code, double value, int width, int decimals) {
        AppendField(line, code, value, width, decimals, bad);
        bad = false;
    };
    if (f & ch::Temperature)
        field("T", s.Temperature, 7, 3);
    if (f & ch::Pressure)
        field("P", s.Pressure, 9, 3);
    // With three decimals the field grows by one character, so the values stay aligned across
    // lines.
    const int scWidth = layout.threeDecimals ? 7 : 6;
    const int scDecimals = layout.threeDecimals ? 3 : 2;
    if (f & ch::Salinity)
        field("S", s.Salinity, scWidth, scDecimals);
    if (f & ch::Conductivity)
        field("C", s.Conductivity, scWidth, scDecimals);
    if (f & ch::Oxygen)
        field("OX", s.Oxygen, 7, 2);
    if (const std::string c1 = OptionalCode(f, 1); !c1.empty())
        field(c1.c_str(), s.Opt1, 7, 3);
    if (const std::string c2 = OptionalCode(f, 2); !c2.empty())
        field(c2.c_str(), s.Opt2, 7, 3);
    if (f & ch::SoundVel)
        field("c", s.SoundVel, 8, 2);
    return line;
}

// The number width is sized over every sample of every series. When a gap is active, gapSize is
// added so shifted numbers still fit: a largest number of 9990 with a gap of 20 gives 10010, and a
// width of 5.
DumpWriter::DumpWriter(const InstrumentMemory& m, const DumpFaults& faults)
    : m_(&m), faults_(faults) {
    int32_t largest = 0;
    for (const MemorySeries& s : m.Series)
        for (const MemorySample& x : s.Samples)
            largest = std::max(largest, x.MeasNo);
    if (faults_.gapSize > 0 && faults_.gapAt > 0)
        largest += faults_.gapSize;
    layout_ = LayoutOf(m, largest);
    // The circular dump is built only for non-empty memory, because PrepareCircular takes the
    // first series with samples and reads its front element.
    if (faults_.circular && !m.Empty())
        PrepareCircular();
}

void DumpWriter::PrepareCircular() {
    const MemorySeries* series = nullptr;
    for (const MemorySeries& s : m_->Series)
        if (!s.Samples.empty()) {
            series = &s;
            break;
        }
    const std::vector<MemorySample>& samples = series->Samples;
    const int n = static_cast<int>(samples.size());
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        const int k = i + 1;
        // Here k counts measurements within this one series only, so badValueAt and gapAt refer to
        // positions in the first series.
        const int32_t gap = faults_.gapAt > 0 && k >= faults_.gapAt ? faults_.gapSize : 0;
        lines.push_back(
            FormatDataLine(layout_, samples[i], samples[i].MeasNo + gap, k == faults_.badValueAt));
    }
    // Measurements before the oldest one kept were overwritten; the
    // memory-start number and the date line go back to where logging began.
    const int32_t first = samples.front().MeasNo;
    // At most 100 measurements are treated as overwritten. A first MeasNo of 51 gives 50 lost and
    // a memory-start number of 1; a first MeasNo of 1 gives none; a first of 500 gives 100 lost.
    // The date moves back lost × Interval seconds, converted to days for TDateTime. If the start
    // bytes are not a valid date, the original start is kept.
    const int32_t lost = std::clamp(first - 1, 0, 100);
    DateBytes start = series->Start;
    if (const std::optional<TDateTime> t = DateTimeFromBytes(start))
        start = BytesFromDateTime(*t - lost * series->Interval / kSecondsPerDay);
    circular_.push_back(FormatDateLine(start, series->Interval, series->TimeZone == 0));
    circular_.push_back(FormatHeaderLine(*m_, *series, first - lost));
    // The read starts inside the middle measurement and wraps round to it.
    const int x = n / 2;
    const std::string& splitLine = lines[x];
    const std::size_t split = std::min(static_cast<std::size_t>(std::max(faults_.circularSplit, 0)),
                                       splitLine.empty() ? 0 : splitLine.size() - 1);
    circular_.push_back(splitLine.substr(split));
    for (int i = x + 1; i < n; ++i)
        circular_.push_back(lines[i]);
    for (int i = 0; i < x; ++i)
        circular_.push_back(lines[i]);
    if (split > 0)
        circular_.push_back(splitLine.substr(0, split));
    circular_.push_back(kEndOfData);
}

// An empty memory yields "NO DATA" once, and stage 4 makes the next call return false. Otherwise
// the loop advances the stage until it has a line to return. A series without samples gets no date
// or header line. measurement_ runs across all series, so in a normal dump the fault positions
// count from the first line of the whole dump.
bool DumpWriter::Next(std::string& line) {
    if (m_->Empty()) {
        if (stage_ == 4)
            return false;
        stage_ = 4;
        line = kNoData;
        return true;
    }
    if (faults_.circular) {
        if (circularPos_ >= circular_.size())
            return false;
        line = circular_[circularPos_++];
        return true;
    }
    for (;;) {
        if (stage_ == 4)
            return false;
        if (stage_ == 3) {
            stage_ = 4;
            line = kEndOfData;
            return true;
        }
        // Past the last series only the end line remains; stage 3 sends it on the next pass of the
        // loop.
        if (series_ >= m_->Series.size()) {
            stage_ = 3;
            continue;
        }
        const MemorySeries& s = m_->Series[series_];
        if (stage_ == 0 && s.Samples.empty()) {
            ++series_;
            continue;
        }
        if (stage_ == 0) {
            stage_ = 1;
            line = FormatDateLine(s.Start, s.Interval, s.TimeZone == 0);
            return true;
        }
        if (stage_ == 1) {
            stage_ = 2;
            sample_ = 0;
            line = FormatHeaderLine(*m_, s);
            return true;
        }
        if (sample_ < s.Samples.size()) {
            const MemorySample& x = s.Samples[sample_++];
            const int k = ++measurement_;
            const int32_t gap = faults_.gapAt > 0 && k >= faults_.gapAt ? faults_.gapSize : 0;
            line = FormatDataLine(layout_, x, x.MeasNo + gap, k == faults_.badValueAt);
            return true;
        }
        // The series has no samples left, so the next one starts again with its date line.
        ++series_;
        stage_ = 0;
    }
}

// Collects every line, so this costs memory for the whole dump, unlike stepping DumpWriter
// directly.
std::vector<std::string> DumpLines(const InstrumentMemory& m, const DumpFaults& faults) {
    std::vector<std::string> lines;
    DumpWriter w(m, faults);
    for (std::string line; w.Next(line);)
        lines.push_back(line);
    return lines;
}

}  // namespace vx::sim
