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

double Known(double v) {
    return std::isfinite(v) && v > kPresentAbove ? v : kNaN;
}

double KnownPosition(double v) {
    return std::isfinite(v) && v > -998.0 ? v : kNaN;
}

double Stored(double v) {
    return std::isfinite(v) ? v : kMissing;
}

// The columns of the records given, in that order; `key` gives each one's
// bin key.
template <typename KeyOf>
Columns ColumnsOf(const Session& s, const std::vector<int>& records, KeyOf key) {
    const MeasStore& st = s.Store;
    const DerivedFlags& f = st.Flags();
    Columns c;
    for (std::vector<double>& v : c)
        v.reserve(records.size());
    for (const int i : records) {
        const MeasRecord& r = st.RecordAt(i);
        c[Key].push_back(key(i));
        c[Sal].push_back(Known(r.Salinity));
        c[Cond].push_back(Known(r.Conductivity));
        c[Temp].push_back(Known(r.Temperature));
        c[Pres].push_back(Known(r.Pressure));
        c[Svel].push_back(Known(r.SoundVel));
        const std::optional<TDateTime> t = st.DateTimeOf(i);
        c[Time].push_back(t && *t > 0 ? *t : kNaN);
        c[Oxy].push_back(f.HasOxygen ? Known(st.Oxygen(i)) : kNaN);
        const OptionalChannelStore::Pair raw =
            f.HasOptionalFile ? s.Optional.RawPair(i) : OptionalChannelStore::Pair{-999, -999};
        c[Raw1].push_back(Known(raw[0]));
        c[Raw2].push_back(Known(raw[1]));
        const Position p = f.HasPositions ? st.PositionAt(i) : Position{};
        c[Lat].push_back(KnownPosition(p.Lat));
        c[Lon].push_back(KnownPosition(p.Lon));
    }
    return c;
}

// A new set in `out` with one record per row of `c`.
void FillSet(const Session& src, int series, const Columns& c, Session& out) {
    const MeasStore& from = src.Store;
    MeasStore& st = out.Store;
    st.Clear();
    out.Optional.ResetValues();
    out.Settings = src.Settings;
    out.Sel = Selection{};
    out.Profile = ProfileDepths{};
    st.Header = from.Header;
    st.Header.FileType = kCurrentFileType;
    st.Header.FirstFileType = kCurrentFileType;
    st.FileBase = from.FileBase;

    RefLine line = series >= 1 && series <= from.RefCount ? from.Ref(series) : RefLine{};
    if (line.Interval <= 0)
        line.Interval = 1;
    line.RecordPos = 1;
    line.StartMeasNo = 1;
    const std::size_t rows = c[Key].size();
    bool positions = false;
    for (std::size_t k = 0; k < rows; ++k) {
        MeasRecord r;
        r.MeasNo = static_cast<int32_t>(k + 1);
        r.Interval = static_cast<int16_t>(k == 0 ? line.Interval : 0);
        if (std::isfinite(c[Time][k])) {
            r.Date = BytesFromDateTime(std::round(c[Time][k] * kSecondsPerDay) / kSecondsPerDay);
        } else {
            r.Date.Year = kNoTimeStampYear;
        }
        if (k == 0)
            line.Start = std::isfinite(c[Time][k]) ? r.Date : line.Start;
        r.Salinity = Stored(c[Sal][k]);
        r.Conductivity = Stored(c[Cond][k]);
        r.Temperature = Stored(c[Temp][k]);
        r.Pressure = Stored(c[Pres][k]);
        r.SoundVel = Stored(c[Svel][k]);
        st.Append(r);
        const int i = static_cast<int>(k);
        if (from.Flags().HasOxygen)
            st.SetOxygen(i, static_cast<float>(Stored(c[Oxy][k])));
        if (from.Flags().HasOptionalFile)
            out.Optional.SetRawPair(i, {static_cast<float>(Stored(c[Raw1][k])),
                                        static_cast<float>(Stored(c[Raw2][k]))});
        if (std::isfinite(c[Lat][k]) && std::isfinite(c[Lon][k])) {
            st.SetPosition(i, {c[Lat][k], c[Lon][k]});
            positions = true;
        } else if (from.Flags().HasPositions) {
            st.SetPosition(i, Position{});
        }
    }
    st.RefCount = 1;
    st.Ref(1) = line;
    st.RefLinesLoaded = true;
    st.CurrentSeries = 1;
    st.Loaded = rows > 0;
    out.DeriveFlags();
    st.MutableFlags().HasPositions = from.Flags().HasPositions && positions;
    out.Optional.CorrectedValid = false;
}

}  // namespace

bool BinCast(Session& src, const SeriesCast& cast, const BinOptions& o, const CastOptions& co,
             Session& out, BinnedRows& rows, std::string& error) {
    const char* part = o.Cast == CastPick::Down ? "down-cast" : "up-cast";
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
        c = ColumnsOf(src, records, [&depths](int i) { return Known(depths.At(i)); });
    } else {
        c = ColumnsOf(src, records,
                      [&src](int i) { return Known(src.Store.RecordAt(i).Pressure); });
    }
    std::vector<const std::vector<double>*> channels;
    for (const std::vector<double>& v : c)
        channels.push_back(&v);
    const BinTable t = BinSamples(c[Key], channels, o.Size);
    if (t.Centre.empty()) {
        error = std::string("no measurement of the ") + part + " has a " +
                (o.By == BinAxis::Depth ? "depth" : "pressure");
        return false;
    }
    Columns means;
    for (int k = 0; k < kColumns; ++k)
        means[k] = t.Mean[k];
    FillSet(src, cast.Span.Series, means, out);
    rows = BinnedRows{};
    rows.By = o.By;
    rows.Key = t.Centre;
    rows.MeanKey = t.Mean[Key];
    rows.Count = t.Count;
    return true;
}

bool InterpolateBins(Session& binned, const BinnedRows& bins, const std::vector<double>& levels,
                     Interpolation method, Session& out, BinnedRows& rows, std::string& error) {
    const int count = binned.Store.Count();
    std::vector<int> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        records[i] = i;
    const Columns c = ColumnsOf(binned, records, [&bins](int i) {
        return i < static_cast<int>(bins.MeanKey.size()) ? bins.MeanKey[i] : kNaN;
    });
    // Only the levels the bins reach.
    double lo = kNaN, hi = kNaN;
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
        values[k] = Interpolate(c[Key], c[k], inside, method);
    if (bins.By == BinAxis::Pressure)
        values[Pres] = inside;
    const int series = binned.Store.RefCount >= 1 ? 1 : 0;
    // The series line of the binned set is that of the cast.
    FillSet(binned, series, values, out);
    rows = BinnedRows{};
    rows.By = bins.By;
    rows.Key = inside;
    rows.MeanKey = inside;
    rows.Count.assign(inside.size(), 0);
    rows.Interpolated = method;
    return true;
}

std::string BinningText(const BinnedRows& rows, const BinOptions& o, int series) {
    char size[32];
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
