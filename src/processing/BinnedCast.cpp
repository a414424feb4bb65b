/*
 * Turns one cast into a set of its own. The cleaned records of the chosen part are read into
 * per-channel columns, with NaN for anything unknown. BinSamples averages every present column,
 * the key included, into bins. FillSet then writes one record per bin into the output session and
 * stores NaN back as kMissing. InterpolateBins reads such a set back into columns keyed by each
 * bin's mean key, interpolates them to the standard levels inside that range and refills a set the
 * same way. Both return BinnedRows, which link each output row to the source records it came from.
 */
#include "processing/BinnedCast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/DateTime.h"
#include "processing/Binning.h"
#include "processing/MetreDepths.h"

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values a record of a binned set holds, one column each.
enum Col { Key, Sal, Cond, Temp, Pres, Svel, Time, Oxy, Raw1, Raw2, Lat, Lon, kColumns };
using Columns = std::array<std::vector<double>, kColumns>;

// A value counts only when it is finite and above kPresentAbove; otherwise it becomes NaN, the
// mark of an unknown value in the columns.
double Known(double v) {
    return std::isfinite(v) && v > kPresentAbove ? v : kNaN;
}

// Positions use their own test: at or below -998 they count as unknown.
double KnownPosition(double v) {
    return std::isfinite(v) && v > -998.0 ? v : kNaN;
}

// The reverse of Known, used for storing: any NaN or infinity becomes kMissing.
double Stored(double v) {
    return std::isfinite(v) ? v : kMissing;
}

// Record times, decoding the date only when it changes: the records of a
// cast share their day, and decoding the calendar for each was most of the
// time binning took.
class RecordTimes {
  public:
    explicit RecordTimes(const MeasStore& st) : st_(st) {}
    double At(int i) {
        const DateBytes& d = st_.RecordAt(i).Date;
        // The shortcut needs the same calendar day as the last full decode and a clock within
        // range; a byte such as hour 25 goes through the full decode instead.
        const bool sameDay = haveDay_ && d.Year == day_.Year && d.Month == day_.Month &&
                             d.Day == day_.Day && d.Hour < 24 && d.Minute < 60 && d.Second < 60;
        if (sameDay)
            return dayStart_ + (d.Hour * 3600.0 + d.Minute * 60.0 + d.Second) / kSecondsPerDay;
        const std::optional<TDateTime> t = st_.DateTimeOf(i);
        // A missing or non-positive time gives NaN and drops the cached day, so the next record
        // decodes in full.
        if (!t || *t <= 0) {
            haveDay_ = false;
            return kNaN;
        }
        haveDay_ = true;
        day_ = d;
        // The day's start is kept so that later records of the same day need only their clock.
        dayStart_ = *t - (d.Hour * 3600.0 + d.Minute * 60.0 + d.Second) / kSecondsPerDay;
        return *t;
    }

  private:
    const MeasStore& st_;
    bool haveDay_ = false;
    DateBytes day_;
    double dayStart_ = 0;
};

// The columns a file has: the rest stay empty (no value anywhere), so that
// no time goes into averaging them.
std::array<bool, kColumns> ColumnsOfFile(const DerivedFlags& f) {
    // Key, salinity, conductivity, temperature, pressure and time are always kept. The raw pair
    // and the position pair go in or out together.
    std::array<bool, kColumns> has{};
    for (const Col c : {Key, Sal, Cond, Temp, Pres, Time})
        has[c] = true;
    has[Svel] = f.HasSoundVel;
    has[Oxy] = f.HasOxygen;
    has[Raw1] = has[Raw2] = f.HasOptionalFile;
    has[Lat] = has[Lon] = f.HasPositions;
    return has;
}

// The value of column `c` in row k; NaN for a column the file does not have.
double At(const Columns& columns, int c, std::size_t k) {
    return columns[c].empty() ? kNaN : columns[c][k];
}

// The columns of the records given, in that order; `key` gives each one's
// bin key.
template <typename KeyOf>
Columns ColumnsOf(const Session& s, const std::vector<int>& records, KeyOf key) {
    const MeasStore& st = s.Store;
    const std::array<bool, kColumns> has = ColumnsOfFile(st.Flags());
    RecordTimes times(st);
    Columns c;
    // Only the columns the file has are reserved and filled, so the others stay empty and binning
    // and interpolation skip them.
    for (int k = 0; k < kColumns; ++k)
        if (has[k])
            c[k].reserve(records.size());
    // Row k of every filled column belongs to records[k], so all filled columns have the same
    // length.
    for (const int i : records) {
        const MeasRecord& r = st.RecordAt(i);
        c[Key].push_back(key(i));
        c[Sal].push_back(Known(r.Salinity));
        c[Cond].push_back(Known(r.Conductivity));
        c[Temp].push_back(Known(r.Temperature));
        c[Pres].push_back(Known(r.Pressure));
        c[Time].push_back(times.At(i));
        if (has[Svel])
            c[Svel].push_back(Known(r.SoundVel));
        if (has[Oxy])
            c[Oxy].push_back(Known(st.Oxygen(i)));
        if (has[Raw1]) {
            const OptionalChannelStore::Pair raw = s.Optional.RawPair(i);
            c[Raw1].push_back(Known(raw[0]));
            c[Raw2].push_back(Known(raw[1]));
        }
        if (has[Lat]) {
            const Position p = st.PositionAt(i);
            c[Lat].push_back(KnownPosition(p.Lat));
            c[Lon].push_back(KnownPosition(p.Lon));
        }
    }
    return c;
}

// Date bytes of whole-second times, the calendar worked out once a day.
class DateBytesOf {
  public:
    DateBytes At(double t) {
        // Times are rounded to whole seconds. The day is the floor of total over 86400, negative
        // totals included: total -1 gives day -1 and second 86399, so the second always lies in
        // 0..86399.
        const long long total = std::llround(t * kSecondsPerDay);
        const long long day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
        const long long second = total - day * 86400;
        // A new day is converted in full and cached; later times of that day copy the cached bytes
        // and replace only the hour, minute and second.
        if (!have_ || day != day_) {
            bytes_ = BytesFromDateTime(static_cast<double>(total) / kSecondsPerDay);
            have_ = true;
            day_ = day;
            return bytes_;
        }
        DateBytes d = bytes_;
        d.Hour = static_cast<uint8_t>(second / 3600);
        d.Minute = static_cast<uint8_t>(second / 60 % 60);
        d.Second = static_cast<uint8_t>(second % 60);
        return d;
    }

  private:
    bool have_ = false;
    long long day_ = 0;
    DateBytes bytes_;
};

// A new set in `out` with one record per row of `c`.
void FillSet(const Session& src, int series, const Columns& c, Session& out) {
    const MeasStore& from = src.Store;
    MeasStore& st = out.Store;
    // Earlier records, selection and profile depths of `out` do not carry over into the new set.
    st.Clear();
    out.Optional.ResetValues();
    out.Settings = src.Settings;
    out.Sel = Selection{};
    out.Profile = ProfileDepths{};
    st.Header = from.Header;
    st.Header.FileType = kCurrentFileType;
    st.Header.FirstFileType = kCurrentFileType;
    st.FileBase = from.FileBase;

    // The cast's series line is reused when the series number is valid, else a default line is
    // used. An interval of 0 or less becomes 1, and the line is made to point at the first record.
    RefLine line = series >= 1 && series <= from.RefCount ? from.Ref(series) : RefLine{};
    if (line.Interval <= 0)
        line.Interval = 1;
    line.RecordPos = 1;
    line.StartMeasNo = 1;
    const std::size_t rows = c[Key].size();
    bool positions = false;
    DateBytesOf dates;
    for (std::size_t k = 0; k < rows; ++k) {
        MeasRecord r;
        r.MeasNo = static_cast<int32_t>(k + 1);
        // Only the first record carries the interval; every later one gets 0.
        r.Interval = static_cast<int16_t>(k == 0 ? line.Interval : 0);
        if (std::isfinite(At(c, Time, k))) {
            r.Date = dates.At(At(c, Time, k));
        } else {
            // A row without a time is marked by kNoTimeStampYear in its year.
            r.Date.Year = kNoTimeStampYear;
        }
        if (k == 0)
            line.Start = std::isfinite(At(c, Time, k)) ? r.Date : line.Start;
        r.Salinity = Stored(At(c, Sal, k));
        r.Conductivity = Stored(At(c, Cond, k));
        r.Temperature = Stored(At(c, Temp, k));
        r.Pressure = Stored(At(c, Pres, k));
        // For a file without sound velocity, the empty column reads NaN and is stored as kMissing.
        r.SoundVel = Stored(At(c, Svel, k));
        st.Append(r);
        const int i = static_cast<int>(k);
        // Oxygen and the raw pair are stored only when the source has them, since their columns
        // are filled only then.
        if (from.Flags().HasOxygen)
            st.SetOxygen(i, static_cast<float>(Stored(At(c, Oxy, k))));
        if (from.Flags().HasOptionalFile)
            out.Optional.SetRawPair(i, {static_cast<float>(Stored(At(c, Raw1, k))),
                                        static_cast<float>(Stored(At(c, Raw2, k)))});
        if (std::isfinite(At(c, Lat, k)) && std::isfinite(At(c, Lon, k))) {
            st.SetPosition(i, {At(c, Lat, k), At(c, Lon, k)});
            positions = true;
        } else if (from.Flags().HasPositions) {
            st.SetPosition(i, Position{});
        }
    }
    st.RefCount = 1;
    st.Ref(1) = line;
    st.RefLinesLoaded = true;
    st.CurrentSeries = 1;
    // A set with no rows stays marked as not loaded.
    st.Loaded = rows > 0;
    out.DeriveFlags();
    // This is set after DeriveFlags: positions count only when the source has them and at least
    // one bin got a known pair.
    st.MutableFlags().HasPositions = from.Flags().HasPositions && positions;
    out.Optional.CorrectedValid = false;
}

}  // namespace

bool BinCast(Session& src, const SeriesCast& cast, const BinOptions& o, const CastOptions& co,
             Session& out, BinnedRows& rows, std::string& error) {
    const char* part = o.Cast == CastPick::Down ? "down-cast" : "up-cast";
    // The negated test also rejects NaN, which fails every comparison, and isfinite rejects
    // infinity.
    if (!(o.Size > 0) || !std::isfinite(o.Size)) {
        error = "the bin size must be a positive number";
        return false;
    }
    const std::vector<int> records = CleanRecords(cast, o.Cast, co);
    if (records.empty()) {
        error = std::string("the cast has no ") + part;
        return false;
    }
    Columns c;
    if (o.By == BinAxis::Depth) {
        MetreDepths depths(src, cast.Span.Series);
        // Either key goes through Known, so a record without a depth or pressure gets a NaN key.
        c = ColumnsOf(src, records, [&depths](int i) { return Known(depths.At(i)); });
    } else {
        c = ColumnsOf(src, records,
                      [&src](int i) { return Known(src.Store.RecordAt(i).Pressure); });
    }
    // Every non-empty column, the key among them, is averaged. `binned` maps each channel's
    // position back to its column, so columns the file lacks stay empty in `means` too.
    std::vector<const std::vector<double>*> channels;
    std::vector<int> binned;
    for (int k = 0; k < kColumns; ++k)
        if (!c[k].empty()) {
            channels.push_back(&c[k]);
            binned.push_back(k);
        }
    const BinTable t = BinSamples(c[Key], channels, o.Size);
    if (t.Centre.empty()) {
        error = std::string("no measurement of the ") + part + " has a " +
                (o.By == BinAxis::Depth ? "depth" : "pressure");
        return false;
    }
    Columns means;
    for (std::size_t k = 0; k < binned.size(); ++k)
        means[binned[k]] = t.Mean[k];
    FillSet(src, cast.Span.Series, means, out);
    rows = BinnedRows{};
    rows.By = o.By;
    rows.Key = t.Centre;
    // MeanKey is the average key of a bin's samples and can differ from its centre;
    // InterpolateBins uses it as the bin's position.
    rows.MeanKey = means[Key];
    rows.Count = t.Count;
    rows.Sources.reserve(t.Members.size());
    // Members index into `records`, so each is mapped back to a record number of the source set.
    for (const std::size_t member : t.Members)
        rows.Sources.push_back(records[member]);
    rows.SourceFirst = t.First;
    return true;
}

bool InterpolateBins(Session& binned, const BinnedRows& bins, const std::vector<double>& levels,
                     Interpolation method, Session& out, BinnedRows& rows, std::string& error) {
    const int count = binned.Store.Count();
    std::vector<int> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        records[i] = i;
    // Each binned record is keyed by its bin's mean key; a record beyond MeanKey gets NaN.
    const Columns c = ColumnsOf(binned, records, [&bins](int i) {
        return i < static_cast<int>(bins.MeanKey.size()) ? bins.MeanKey[i] : kNaN;
    });
    // Only the levels the bins reach.
    double lo = kNaN, hi = kNaN;
    // With no finite key, lo and hi stay NaN, every comparison below is false, and the
    // empty-levels error follows.
    for (const double x : c[Key])
        if (std::isfinite(x)) {
            lo = std::isnan(lo) ? x : std::min(lo, x);
            hi = std::isnan(hi) ? x : std::max(hi, x);
        }
    std::vector<double> inside;
    for (const double level : levels)
        if (level >= lo && level <= hi)
            inside.push_back(level);
    if (inside.empty()) {
        error = "no standard level lies within the binned cast";
        return false;
    }
    Columns values;
    values[Key] = inside;
    for (int k = Key + 1; k < kColumns; ++k)
        if (!c[k].empty())
            values[k] = Interpolate(c[Key], c[k], inside, method);
    // For pressure bins, the stored pressure is the level itself rather than an interpolated
    // value.
    if (bins.By == BinAxis::Pressure)
        values[Pres] = inside;
    // Series 0 makes FillSet use a default series line when the binned set has none.
    const int series = binned.Store.RefCount >= 1 ? 1 : 0;
    // The series line of the binned set is that of the cast.
    FillSet(binned, series, values, out);
    rows = BinnedRows{};
    rows.By = bins.By;
    rows.Key = inside;
    rows.MeanKey = inside;
    rows.Count.assign(inside.size(), 0);
    rows.Interpolated = method;
    // A level's samples are those of the bins either side of it (of the one
    // it falls on).
    rows.SourceFirst.push_back(0);
    // SourceFirst holds one entry more than there are bins.
    const std::size_t binCount = bins.SourceFirst.empty() ? 0 : bins.SourceFirst.size() - 1;
    std::size_t below = 0;
    for (const double level : inside) {
        // `below` advances to the last bin whose mean key is at or under the level. `last` is the
        // next bin when the level lies strictly above that bin's mean key. Worked: for mean keys
        // 1.0, 2.1 and 3.0, level 2.0 takes bins 0 and 1, and level 3.0 takes bin 2 alone.
        while (below + 1 < binCount && bins.MeanKey[below + 1] <= level)
            ++below;
        std::size_t last = below;
        if (below + 1 < binCount && bins.MeanKey[below] < level)
            last = below + 1;
        if (binCount > 0)
            rows.Sources.insert(
                rows.Sources.end(),
                bins.Sources.begin() + static_cast<long>(bins.SourceFirst[below]),
                bins.Sources.begin() + static_cast<long>(bins.SourceFirst[last + 1]));
        rows.SourceFirst.push_back(rows.Sources.size());
    }
    return true;
}

std::string BinningText(const BinnedRows& rows, const BinOptions& o, int series) {
    char size[32];
    // %g drops trailing zeros, so a size of 0.50 reads "0.5" and 2.0 reads "2".
    std::snprintf(size, sizeof size, "%g", o.Size);
    std::string text = std::string(size) +
                       (o.By == BinAxis::Depth ? " m depth" : " dbar pressure") + " bins of the " +
                       (o.Cast == CastPick::Down ? "down-cast" : "up-cast") +
                       (series >= 1 ? " of series " + std::to_string(series) : std::string()) +
                       " (loops left out)";
    if (rows.Interpolated)
        text += std::string(", interpolated (") + InterpolationName(*rows.Interpolated) +
                ") to standard levels";
    return text;
}

}  // namespace vx
