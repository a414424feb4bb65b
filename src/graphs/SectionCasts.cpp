/*
 * Gathers the casts of a section from file sets opened in sessions separate from the program's
 * own. SectionChoicesOf lists a set's series for a chooser. LoadSection opens each set once and
 * finds every series' place, then turns the places into distances along the track. After that, for
 * each series it cuts the chosen cast, bins it by depth into a fresh session and reads the chosen
 * channel from each bin. Any failure ends LoadSection with Error set and Ok left false. kNames
 * drives both the name lookups and the channel list.
 */
#include "graphs/SectionCasts.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "processing/BinnedCast.h"
#include "processing/CastFile.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ChannelName {
    SectionChannel Channel;
    const char* Name;
};
// The order of this table is the order SectionChannels returns, and the first match wins in both
// lookups.
constexpr ChannelName kNames[] = {
    {SectionChannel::Salinity, "sal"},       {SectionChannel::Temperature, "temp"},
    {SectionChannel::Conductivity, "cond"},  {SectionChannel::Density, "density"},
    {SectionChannel::SoundVelocity, "svel"}, {SectionChannel::Oxygen, "ox"},
    {SectionChannel::Optional1, "opt1"},     {SectionChannel::Optional2, "opt2"},
};

// A session like `like` with the set `file` open.
FileResult OpenSet(const Session& like, Session& s, ChannelCatalogue& cat,
                   const std::string& file) {
    // Only the settings are copied, so the set opens with the caller's depth method, density
    // choice and units.
    s.Settings = like.Settings;
    return OpenSetWithHeadings(s, cat, file);
}

std::string Titled(const ChannelInfo& info) {
    return info.Unit.empty() ? info.Heading : info.Heading + " (" + info.Unit + ")";
}

std::string ChannelTitle(const ChannelCatalogue& cat, SectionChannel c) {
    switch (c) {
        case SectionChannel::Salinity:
            return Titled(cat.Entry(ChannelEntry::Salinity));
        case SectionChannel::Temperature:
            return Titled(cat.Entry(ChannelEntry::Temperature));
        case SectionChannel::Conductivity:
            return Titled(cat.Entry(ChannelEntry::Conductivity));
        case SectionChannel::Density:
            return Titled(cat.Density);
        case SectionChannel::SoundVelocity:
            return Titled(cat.Entry(ChannelEntry::SoundVel));
        case SectionChannel::Oxygen:
            // The oxygen title is the saturation heading alone, without a unit in brackets.
            return cat.Entry(ChannelEntry::Saturation).Heading;
        case SectionChannel::Optional1:
            return Titled(cat.Optional1);
        case SectionChannel::Optional2:
        default:
            return Titled(cat.Optional2);
    }
}

// Returns NaN for any missing or non-finite value, so later code only tests isfinite. Sound
// velocity and oxygen count as missing when the binned file's flags lack them.
double Value(Session& binned, int i, SectionChannel c) {
    const MeasRecord& r = binned.Store.RecordAt(i);
    double v = kMissing;
    switch (c) {
        case SectionChannel::Salinity:
            v = r.Salinity;
            break;
        case SectionChannel::Temperature:
            v = r.Temperature;
            break;
        case SectionChannel::Conductivity:
            v = r.Conductivity;
            break;
        case SectionChannel::Density:
            // Density is computed from the bin's salinity, temperature and pressure with the
            // session's density method, not read from the record.
            v = MeasurementDensity(binned, r.Salinity, r.Temperature, r.Pressure);
            break;
        case SectionChannel::SoundVelocity:
            v = binned.Store.Flags().HasSoundVel ? r.SoundVel : kMissing;
            break;
        case SectionChannel::Oxygen:
            v = binned.Store.Flags().HasOxygen ? binned.Store.Oxygen(i) : kMissing;
            break;
        case SectionChannel::Optional1:
            v = binned.Optional.Opt1(i);
            break;
        case SectionChannel::Optional2:
            v = binned.Optional.Opt2(i);
            break;
    }
    return std::isfinite(v) && Present(v) ? v : kNaN;
}

std::string StartText(const Session& s, int series) {
    // Series numbers run from 1 to RefCount. Any other number, a store without reference lines, or
    // a start that does not decode to a date gives an empty text.
    if (!s.Store.RefLinesLoaded || series < 1 || series > s.Store.RefCount)
        return {};
    const std::optional<TDateTime> t = DateTimeFromBytes(s.Store.Ref(series).Start);
    return t ? FormatDateTime(*t, "yyyy-mm-dd hh:nn") : std::string();
}

}  // namespace

std::optional<SectionChannel> SectionChannelNamed(const std::string& name) {
    for (const ChannelName& n : kNames)
        if (SameNameIgnoringCase(name, n.Name))
            return n.Channel;
    return std::nullopt;
}

const char* SectionChannelName(SectionChannel c) {
    for (const ChannelName& n : kNames)
        if (n.Channel == c)
            return n.Name;
    return "";
}

const std::vector<SectionChannel>& SectionChannels() {
    static const std::vector<SectionChannel> all = [] {
        std::vector<SectionChannel> v;
        for (const ChannelName& n : kNames)
            v.push_back(n.Channel);
        return v;
    }();
    return all;
}

std::string SectionSeriesText(const SectionSeries& s) {
    return FileNameOnly(SetFilePath(s.File, ".VX8")) + " series " + std::to_string(s.Series);
}

std::optional<TrackPoint> SectionPlace(const Session& s, int series) {
    // The series' own place comes first. Otherwise the first measurement in the cast span with a
    // position is used.
    if (const std::optional<Place> p = SeriesPlace(s, series))
        return TrackPoint{p->Lat, p->Lon};
    const std::optional<SeriesSpan> span = CastSpan(s, series);
    // A file without positions is not searched measurement by measurement.
    if (!span || !s.Store.Flags().HasPositions)
        return std::nullopt;
    for (int i = span->First; i < span->First + span->Count; ++i)
        if (const std::optional<Place> p = MeasurementPlace(s, i, series))
            return TrackPoint{p->Lat, p->Lon};
    return std::nullopt;
}

std::string SectionChoiceText(const SectionChoice& c) {
    return SectionSeriesText(c.Series) + (c.Start.empty() ? "" : "  " + c.Start) +
           (c.Placed ? "" : "  (no position)");
}

std::vector<SectionChoice> SectionChoicesOf(const Session& like, const std::string& file,
                                            std::string& error) {
    // A fresh session sharing the caller's UI, log and clock, so the file open in the program
    // stays as it is.
    Session s(like.Ui(), like.Log(), like.Time());
    ChannelCatalogue cat;
    if (const FileResult r = OpenSet(like, s, cat, file); !r) {
        error = r.error;
        return {};
    }
    std::vector<SectionChoice> out;
    for (const SeriesSpan& span : CastSpans(s)) {
        // Spans with a series number below 1 are not offered as choices.
        if (span.Series < 1)
            continue;
        SectionChoice c;
        c.Series = {file, span.Series};
        c.Start = StartText(s, span.Series);
        c.Placed = SectionPlace(s, span.Series).has_value();
        out.push_back(c);
    }
    // A set that opens but yields no series is reported as an error, alongside the empty list.
    if (out.empty())
        error = SetFilePath(file, ".VX8") + " has no series lines";
    return out;
}

SectionData LoadSection(const Session& like, const std::vector<SectionSeries>& series,
                        const SectionOptions& o) {
    SectionData out;
    if (series.empty()) {
        out.Error = "a section needs at least one series";
        return out;
    }
    // Each set opened once, however many of its series the section takes.
    struct OpenedSet {
        // Holding the session by pointer lets the OpenedSet be moved into the map without moving
        // the Session itself.
        std::unique_ptr<Session> S;
        ChannelCatalogue Cat;
        CastFile Stored;
    };
    // Keyed by the file string as given, so two different strings for one set open it twice.
    std::map<std::string, OpenedSet> sets;
    const auto setOf = [&](const std::string& file) -> OpenedSet* {
        if (const auto at = sets.find(file); at != sets.end())
            return &at->second;
        OpenedSet set;
        set.S = std::make_unique<Session>(like.Ui(), like.Log(), like.Time());
        if (const FileResult r = OpenSet(like, *set.S, set.Cat, file); !r) {
            out.Error = r.error;
            // A failed open is not cached; the caller stops at once with this error.
            return nullptr;
        }
        set.Stored = ReadCastFile(file);
        // Pointers into a std::map stay valid as later sets are inserted, so callers may keep
        // them.
        return &sets.emplace(file, std::move(set)).first->second;
    };

    // Every place first, so that all the series without one are named at once.
    std::vector<TrackPoint> places;
    std::string unplaced;
    for (const SectionSeries& k : series) {
        const OpenedSet* set = setOf(k.File);
        if (!set)
            return out;
        const Session& s = *set->S;
        // Both a series beyond the set's spans and a number below 1 are refused, with the set's
        // series count in the message.
        if (!CastSpan(s, k.Series) || k.Series < 1) {
            out.Error = SetFilePath(k.File, ".VX8") + " has no series " + std::to_string(k.Series) +
                        " (it has " + std::to_string(s.Store.RefCount) + ")";
            return out;
        }
        if (const std::optional<TrackPoint> p = SectionPlace(s, k.Series))
            places.push_back(*p);
        else
            unplaced += (unplaced.empty() ? "" : ", ") + SectionSeriesText(k);
    }
    if (!unplaced.empty()) {
        out.Error = "Series without a position: " + unplaced +
                    ". A section places each cast by its position.";
        return out;
    }
    // Distances are cumulative in the given order: three casts 5 km apart give 0, 5 and 10.
    const std::vector<double> distances = TrackDistances(places);

    BinOptions bin;
    bin.Size = o.BinSize;
    bin.By = BinAxis::Depth;
    bin.Cast = o.Cast;
    for (std::size_t n = 0; n < series.size(); ++n) {
        const SectionSeries& k = series[n];
        // The first loop already opened every set, so this lookup finds the cached entry and
        // cannot return null.
        OpenedSet& set = *setOf(k.File);
        Session& s = *set.S;
        // The titles come from the first series' catalogue; later sets' headings are not compared.
        if (out.ChannelTitle.empty()) {
            out.ChannelTitle = ChannelTitle(set.Cat, o.Channel);
            out.DepthTitle = "Depth (m)";
        }
        const CastOptions co = KeptCastOptions(set.Stored);
        std::string error;
        const std::optional<SeriesCast> cast =
            CastOfSeries(s, k.Series, co, BoundariesOf(set.Stored, k.Series), error);
        Session binned(like.Ui(), like.Log(), like.Time());
        binned.Settings = like.Settings;
        BinnedRows rows;
        if (!cast || !BinCast(s, *cast, bin, co, binned, rows, error)) {
            out.Error = SectionSeriesText(k) + ": " + error;
            return out;
        }
        // The binned session's current series becomes its first one, or -1 when binning produced
        // no series, before values are read.
        binned.Store.CurrentSeries = binned.Store.RefCount >= 1 ? 1 : -1;
        SectionCast c;
        c.Source = k;
        c.Place = places[n];
        c.Start = StartText(s, k.Series);
        c.Profile.Distance = distances[n];
        // Depth takes the bin keys and Value gets one entry per binned record; the two are paired
        // by index.
        c.Profile.Depth = rows.Key;
        bool any = false;
        for (int i = 0; i < binned.Store.Count(); ++i) {
            c.Profile.Value.push_back(Value(binned, i, o.Channel));
            any = any || std::isfinite(c.Profile.Value.back());
        }
        // A cast without a single finite value stops the whole section, with the channel and cast
        // part named.
        if (!any) {
            out.Error = SectionSeriesText(k) + " has no " + ChannelTitle(set.Cat, o.Channel) +
                        " values in its " + (o.Cast == CastPick::Down ? "down-cast" : "up-cast");
            return out;
        }
        out.Casts.push_back(std::move(c));
    }
    out.Ok = true;
    return out;
}

}  // namespace vx
