/*
 * Turns the series reference lines into record ranges, sets the session's selection from them, and
 * computes statistics over the selected records. Record positions on reference lines are 1-based,
 * and a series runs up to the record before the next line's position; the last series runs to the
 * end of the store. SelectWholeSeries and ApplySelection write the selection, and ApplySelection
 * ends in ComputeSelectionStats once the store is loaded, which then fires the StatsComputed
 * callback. SeriesSelectionModel edits measurement numbers and applies them through ApplySelection
 * on Ok. StartTimeModel edits a copy of the reference lines and only writes them back, retimes the
 * records and saves the files on its own Ok.
 */
#include "seawater/SelectionOps.h"

#include <algorithm>
#include <cstdio>

#include "data/StoreOps.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

// First and last record index of series k, kept inside the store (series
// lines of a damaged file may point anywhere).
std::pair<int, int> SeriesRange(const Session& s, int k) {
    // Example: RecordPos 11 for series k and 21 for k + 1 gives indices 10 to 19. An empty store
    // gives 0 to 0 through the clamps.
    const MeasStore& st = s.Store;
    const long long count = st.Count();
    const long long nextPos = k < st.RefCount ? st.Ref(k + 1).RecordPos : count + 1;
    const long long first = std::clamp(st.Ref(k).RecordPos - 1LL, 0LL, std::max(count - 1, 0LL));
    const long long last = std::clamp(nextPos - 2, first, std::max(count - 1, 0LL));
    return {static_cast<int>(first), static_cast<int>(last)};
}

// The first value seeds Min, Max and Sum. Sum stays a running total, so a mean needs the count
// kept in the stats.
void Update(ValueRange& r, double v, bool first) {
    if (first) {
        r.Min = r.Max = r.Sum = v;
        return;
    }
    if (!(v >= r.Min))
        r.Min = v;
    if (v > r.Max)
        r.Max = v;
    r.Sum += v;
}

// Each value is reduced modulo 100 and zero-padded, so (7, 3, 45, ':') gives "07:03:45".
std::string TwoDigits(int a, int b, int c, char sep) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", a % 100, sep, b % 100, sep, c % 100);
    return buf;
}

}  // namespace

int SeriesCount(const Session& s, int k) {
    const MeasStore& st = s.Store;
    if (k < 1 || k > st.RefCount)
        return 0;
    const long long nextPos = k < st.RefCount ? st.Ref(k + 1).RecordPos : st.Count() + 1LL;
    // Example: RecordPos 11 and 21 give 10 records. Reversed positions give 0, and counts above
    // kMaxRecords are capped.
    return static_cast<int>(std::clamp(nextPos - st.Ref(k).RecordPos, 0LL, 0LL + kMaxRecords));
}

void SelectWholeSeries(Session& s, int k) {
    MeasStore& st = s.Store;
    Selection& sel = s.Sel;
    // An invalid series or an empty store leaves the selection and the current series untouched.
    if (k < 1 || k > st.RefCount || st.Count() == 0)
        return;
    st.CurrentSeries = k;
    sel.SelSeries = k;
    sel.SelInterval = st.Ref(k).Interval;
    sel.SelFirstNo = st.Ref(k).StartMeasNo;
    auto [first, last] = SeriesRange(s, k);
    sel.SelFirst = first;
    sel.SelLast = last;
    sel.SelCount = last - first + 1;
    if (sel.MaskShallow) {
        int i = first;
        // The negated comparison also treats a NaN depth as too shallow.
        while (i <= last && !(MeasurementDepth(s, i) >= sel.MinDepth))
            ++i;
        // When no measurement reaches MinDepth, i goes back to the first index and the backward
        // scan below ends at j == i, which is then reset to the series' last index.
        if (i > last) {
            i = first;  // nothing deep enough: the whole series stays
        } else {
            sel.SelFirstNo = st.RecordAt(i).MeasNo;
        }
        int j = last;
        // Walks back to the last deep measurement, but never past i, so the range cannot turn
        // around.
        while (j > i && !(MeasurementDepth(s, j) >= sel.MinDepth))
            --j;
        if (j == i && !(MeasurementDepth(s, j) >= sel.MinDepth))
            j = last;
        // The last index is taken as found: with gaps in the numbering a
        // count of measurement numbers would run past the series.
        sel.SelFirst = i;
        sel.SelLast = j;
        sel.SelCount = j - i + 1;
    }
    if (sel.SelCount < 1)
        sel.SelCount = 1;
}

void ApplySelection(Session& s, int series, int firstNo, int count, bool upCast) {
    MeasStore& st = s.Store;
    Selection& sel = s.Sel;
    sel.UpCast = upCast;
    sel.SelSeries = series;
    st.CurrentSeries = series;
    sel.SelFirstNo = firstNo;
    // firstNo is a measurement number and is turned into a store index here. SelFirst is left
    // unclamped; ComputeSelectionStats clamps it again.
    sel.SelFirst = st.IndexOfMeasNo(firstNo);
    sel.SelCount = std::max(count, 1);
    // Example: firstNo at index 100 and count 50 give SelLast 149, unless the store ends earlier.
    sel.SelLast = std::min(sel.SelFirst + sel.SelCount - 1, std::max(st.Count() - 1, 0));
    // A series outside the reference lines falls back to an interval of 5.
    sel.SelInterval = series >= 1 && series <= st.RefCount ? st.Ref(series).Interval : 5;
    LoadChannelOptions(s, st.FileBase);
    if (st.Loaded)
        ComputeSelectionStats(s);
}

void ComputeSelectionStats(Session& s) {
    MeasStore& st = s.Store;
    Selection& sel = s.Sel;
    SelectionStats& stats = sel.Stats;
    // Stats are reset before the empty-store exit, so an empty store reports all channels as
    // absent with a zero count.
    stats = SelectionStats{};
    if (st.Count() == 0) {
        if (s.StatsComputed)
            s.StatsComputed(s);
        return;
    }
    const DerivedFlags& f = st.Flags();
    // Salinity and conductivity are each marked present when either channel exists. Depth is
    // always marked present.
    stats.Salinity.Present = f.HasSalinity || f.HasConductivity;
    stats.Conductivity.Present = f.HasConductivity || f.HasSalinity;
    stats.Temperature.Present = f.HasTemperature;
    stats.Depth.Present = true;
    stats.SoundVel.Present = f.HasSoundVel;
    stats.OxygenSat.Present = stats.OxygenConc.Present = f.HasOxygen;
    stats.Optional1.Present = f.HasOptional1 || f.HasOptional1Typed;
    stats.Optional2.Present = f.HasOptional2;
    stats.Optional1Conc.Present = f.Opt1IsOptOx || f.Opt1IsRinko;
    stats.Optional2Conc.Present = f.Opt2IsOptOx || f.Opt2IsRinko;
    stats.Density.Present = f.DensityComputable;

    const int first = std::clamp(sel.SelFirst, 0, st.Count() - 1);
    const int last = std::clamp(sel.SelLast, first, st.Count() - 1);
    // Derived values such as depth and density use the current series, so the selected series is
    // made current for the loop and the user's series is put back after it.
    const int userSeries = st.CurrentSeries;
    if (sel.SelSeries >= 1 && sel.SelSeries <= st.RefCount)
        st.CurrentSeries = sel.SelSeries;
    sel.TurnIndex = first;
    for (int i = first; i <= last; ++i) {
        const bool start = i == first;
        const MeasRecord& r = st.RecordAt(i);
        if (stats.Salinity.Present)
            Update(stats.Salinity, r.Salinity, start);
        if (stats.Conductivity.Present)
            Update(stats.Conductivity, r.Conductivity, start);
        if (stats.Temperature.Present)
            Update(stats.Temperature, r.Temperature, start);
        const double depth = MeasurementDepth(s, i);
        // The test runs before Depth.Max takes in this record, and it is strict, so TurnIndex ends
        // on the first occurrence of the greatest depth. For example, depths 5, 12, 12 and 8 give
        // first + 1.
        if (!start && depth > stats.Depth.Max)
            sel.TurnIndex = i;
        Update(stats.Depth, depth, start);
        if (stats.SoundVel.Present)
            Update(stats.SoundVel, r.SoundVel, start);
        if (stats.OxygenSat.Present) {
            Update(stats.OxygenSat, st.Oxygen(i), start);
            Update(stats.OxygenConc, OxygenConcentration(s, i), start);
        }
        if (stats.Optional1.Present) {
            const double v = s.Optional.Opt1(i);
            Update(stats.Optional1, v, start);
            if (stats.Optional1Conc.Present)
                Update(stats.Optional1Conc, OxygenConcentrationOf(s, i, v), start);
        }
        if (stats.Optional2.Present) {
            const double v = s.Optional.Opt2(i);
            Update(stats.Optional2, v, start);
            if (stats.Optional2Conc.Present)
                Update(stats.Optional2Conc, OxygenConcentrationOf(s, i, v), start);
        }
        if (stats.Density.Present)
            Update(stats.Density, MeasurementDensity(s, r.Salinity, r.Temperature, r.Pressure),
                   start);
    }
    stats.Count = last - first + 1;
    st.CurrentSeries = userSeries;
    if (s.StatsComputed)
        s.StatsComputed(s);
}

std::string SeriesListLine(const Session& s, const RefLine& line, int k, int nextRecordPos) {
    const long long count = static_cast<long long>(nextRecordPos) - line.RecordPos;
    const DateBytes& d = line.Start;
    char buf[160];
    // Fields are separated by vertical tabs, and a tab separates date and time. Example:
    // StartMeasNo 1 and a count of 10 give "k\v1\v10\v10\v" followed by the date and time.
    std::snprintf(buf, sizeof buf, "%d\v%d\v%lld\v%lld\v%s\t%s", k, line.StartMeasNo,
                  line.StartMeasNo + count - 1, count,
                  TwoDigits(d.Year, d.Month, d.Day, '.').c_str(),
                  TwoDigits(d.Hour, d.Minute, d.Second, ':').c_str());
    (void)s;
    return buf;
}

// ---- the selection dialog ----

SeriesSelectionModel::SeriesSelectionModel(Session& s) : s_(s) {}

bool SeriesSelectionModel::Open() {
    Selection& sel = s_.Sel;
    // Without reference lines the selection falls back to a one-record default, and the dialog
    // reports that it cannot open.
    if (s_.Store.RefCount < 1 || !s_.Store.RefLinesLoaded) {
        sel.SelFirst = sel.SelLast = 0;
        sel.SelFirstNo = 1;
        sel.SelCount = 1;
        sel.SelInterval = 5;
        return false;
    }
    series_ = std::clamp(sel.SelSeries, 1, s_.Store.RefCount);
    // A count of 0 means nothing has been selected yet, so the whole chosen series is taken.
    if (sel.SelCount == 0)
        SelectWholeSeries(s_, series_);
    upCast_ = sel.UpCast;
    LoadFromSelection();
    return true;
}

void SeriesSelectionModel::LoadFromSelection() {
    const Selection& sel = s_.Sel;
    const RefLine& line = s_.Store.Ref(series_);
    minNo_ = line.StartMeasNo;
    // The count is at least 1 here, so maxNo_ never falls below minNo_.
    maxNo_ = line.StartMeasNo + std::max(SeriesCount(s_, series_), 1) - 1;
    first_ = sel.SelFirstNo;
    count_ = sel.SelCount;
    last_ = first_ + count_ - 1;
    LeaveFields();
}

std::vector<std::string> SeriesSelectionModel::Lines() const {
    std::vector<std::string> lines;
    const MeasStore& st = s_.Store;
    for (int k = 1; k <= st.RefCount; ++k)
        lines.push_back(SeriesListLine(s_, st.Ref(k), k,
                                       k < st.RefCount ? st.Ref(k + 1).RecordPos : st.Count() + 1));
    return lines;
}

std::string SeriesSelectionModel::MaskCaption() const {
    char buf[80];
    std::snprintf(buf, sizeof buf, "Mask measurements with depth less than %.1fm", s_.Sel.MinDepth);
    return buf;
}

void SeriesSelectionModel::ChooseSeries(int k) {
    if (k < 1 || k > s_.Store.RefCount)
        return;
    series_ = k;
    SelectWholeSeries(s_, k);
    LoadFromSelection();
}

void SeriesSelectionModel::EditFirst(int v) {
    first_ = v;
    // Moving first past last drags last along so the range keeps at least one measurement.
    if (last_ < first_)
        last_ = first_;
    count_ = last_ - first_ + 1;
}

void SeriesSelectionModel::EditLast(int v) {
    last_ = v;
    // Moving last before first drags first back to it.
    if (first_ > last_)
        first_ = last_;
    count_ = last_ <= first_ ? 1 : last_ - first_ + 1;
}

void SeriesSelectionModel::EditCount(int v) {
    count_ = v;
    last_ = first_ + count_ - 1;
}

void SeriesSelectionModel::LeaveFields() {
    // All fields are kept inside the series' measurement numbers. The count is also capped so that
    // first + count - 1 cannot pass maxNo_.
    first_ = std::clamp(first_, minNo_, maxNo_);
    last_ = std::clamp(last_, minNo_, maxNo_);
    count_ = std::clamp(count_, 1, std::max(maxNo_ - first_ + 1, 1));
}

void SeriesSelectionModel::SetMask(bool on) {
    s_.Sel.MaskShallow = on;
    if (s_.OnMaskShallowChanged)
        s_.OnMaskShallowChanged(on);
    // Reselecting the whole series applies the new mask at once, and it discards any range edited
    // so far.
    ChooseSeries(series_);
}

void SeriesSelectionModel::Ok() {
    LeaveFields();
    ApplySelection(s_, series_, first_, count_, upCast_);
}

// ---- the start-time dialog ----

StartTimeModel::StartTimeModel(Session& s) : s_(s), lines_(1) {
    // lines_ starts with one unused element, so lines_[k] is series k as in the store.
    for (int k = 1; k <= s.Store.RefCount; ++k)
        lines_.push_back(s.Store.Ref(k));
    if (lines_.size() > 1)
        ChooseLine(1);
}

std::vector<std::string> StartTimeModel::Lines() const {
    std::vector<std::string> out;
    const int n = static_cast<int>(lines_.size()) - 1;
    for (int k = 1; k <= n; ++k)
        out.push_back(SeriesListLine(s_, lines_[k], k,
                                     k < n ? lines_[k + 1].RecordPos : s_.Store.Count() + 1));
    return out;
}

void StartTimeModel::Store() {
    // Does nothing until a valid line is chosen. Field values are truncated to bytes.
    if (chosen_ < 1 || chosen_ >= static_cast<int>(lines_.size()))
        return;
    DateBytes& d = lines_[chosen_].Start;
    d = DateBytes{static_cast<uint8_t>(fields_.Year),   static_cast<uint8_t>(fields_.Month),
                  static_cast<uint8_t>(fields_.Day),    static_cast<uint8_t>(fields_.Hour),
                  static_cast<uint8_t>(fields_.Minute), static_cast<uint8_t>(fields_.Second)};
}

void StartTimeModel::ChooseLine(int k) {
    if (k < 1 || k >= static_cast<int>(lines_.size()))
        return;
    // Edits of the previous line are saved before the new line's fields load. Choosing the same
    // line again reloads its stored time and drops unsaved edits.
    if (k != chosen_)
        Store();
    chosen_ = k;
    const DateBytes& d = lines_[k].Start;
    fields_ = Fields{d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second};
}

int StartTimeModel::MaxDay() const {
    const int days = DaysInMonth(YearOf(static_cast<uint8_t>(fields_.Year)), fields_.Month);
    // Falls back to 31 days when DaysInMonth gives no positive count.
    return days > 0 ? days : 31;
}

void StartTimeModel::SetFields(const Fields& f) {
    fields_.Year = std::clamp(f.Year, 0, 99);
    fields_.Month = std::clamp(f.Month, 1, 12);
    fields_.Hour = std::clamp(f.Hour, 0, 23);
    fields_.Minute = std::clamp(f.Minute, 0, 59);
    fields_.Second = std::clamp(f.Second, 0, 59);
    // Day is clamped last because MaxDay reads the year and month clamped just above. Example:
    // February with day 31 is cut to 28 or 29.
    fields_.Day = std::clamp(f.Day, 1, MaxDay());
}

FileResult StartTimeModel::Ok() {
    // The pending edits of the current line have to be saved first, or they would not reach the
    // store.
    Store();
    MeasStore& st = s_.Store;
    for (int k = 1; k < static_cast<int>(lines_.size()); ++k)
        st.Ref(k) = lines_[k];
    RetimeRecords(s_);
    // When the reference file cannot be written, the file set is not saved, but the store already
    // holds the new start times.
    if (!WriteRefFile(s_, st.FileBase))
        return FileResult::Fail(st.FileBase + ".RF2: could not be written.");
    return SaveFileSet(s_, false, false);
}

}  // namespace vx
