/*
 * Finds the parts of each measurement series. It cuts the session's store into series spans, turns
 * a span into per-sample pressure and in-air input, runs DetectCast on it, and lets boundaries the
 * user gave as measurement numbers override the detected ones. The detected parts are reduced to
 * four cut indices: water, down-cast, up-cast and air after. User values replace some cuts, the
 * rest are clamped between them, and PartsOfCuts rebuilds the parts from the result. CleanRecords
 * then lists the records of the chosen cast part with its loops left out.
 */
#include "processing/SeriesCast.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "seawater/SelectionOps.h"

namespace vx {
namespace {

// Indexed like the cuts and like the user's four boundaries, so kBoundaryWords[k] names cut k in
// errors.
constexpr std::array<const char*, 4> kBoundaryWords = {
    "the first measurement in water", "the first of the down-cast", "the first of the up-cast",
    "the first in air after the cast"};

// Prefers the series' reference interval, then the first record's interval, and falls back to 1
// second when neither is positive.
double SeriesInterval(const Session& s, const SeriesSpan& span) {
    const MeasStore& st = s.Store;
    if (span.Series >= 1 && span.Series <= st.RefCount && st.Ref(span.Series).Interval > 0)
        return st.Ref(span.Series).Interval;
    if (span.Count > 0 && st.RecordAt(span.First).Interval > 0)
        return st.RecordAt(span.First).Interval;
    return 1.0;
}

// Cut k (0..3) is the sample index that starts the soak, the down-cast,
// the up-cast and the air after the cast; `n` is one past the last sample.
std::array<int, 4> CutsOf(const CastParts& p, int n) {
    // For example, n = 100 with air 0..9, down-cast 20..59, up-cast 60..89 and air 90..99 gives
    // the cuts {10, 20, 60, 90}.
    const int water = p.AirBefore ? p.AirBefore->Last + 1 : 0;
    const int airAfter = p.Shape == CastShape::AllInAir ? n : p.AirAfter ? p.AirAfter->First : n;
    int down = airAfter;
    if (p.Down)
        down = p.Down->First;
    else if (p.Shape == CastShape::UpCastOnly)
        down = water;
    const int up = p.Up ? p.Up->First : p.Down ? p.Down->Last + 1 : down;
    // Water is capped at airAfter so that cut 0 never exceeds cut 3, for example when every sample
    // is in air.
    return {std::min(water, airAfter), down, up, airAfter};
}

// Turns the half-open index span [first, end) into an inclusive SampleRange, or nullopt when the
// span holds nothing, so two equal cuts give an empty part.
std::optional<SampleRange> Between(int first, int end) {
    if (end <= first)
        return std::nullopt;
    return SampleRange{first, end - 1};
}

CastParts PartsOfCuts(const std::array<int, 4>& c, int n, const CastInput& in,
                      const CastOptions& o) {
    CastParts p;
    p.AirBefore = Between(0, c[0]);
    p.Soak = Between(c[0], c[1]);
    p.Down = Between(c[1], c[2]);
    p.Up = Between(c[2], c[3]);
    p.AirAfter = Between(c[3], n);
    // The shape follows the parts present, checked in order: a down-cast makes a profile, then
    // up-cast only, then soak only (at surface). With none of these, a series with samples is all
    // in air.
    if (p.Down)
        p.Shape = CastShape::Profile;
    else if (p.Up)
        p.Shape = CastShape::UpCastOnly;
    else if (p.Soak)
        p.Shape = CastShape::AtSurface;
    else
        p.Shape = n > 0 ? CastShape::AllInAir : CastShape::NoSamples;
    // Loops are found here for the down-cast only; CleanRecords finds up-cast loops when asked.
    if (p.Down)
        p.Loops = FindLoops(in.Pressure, *p.Down, in.IntervalSeconds, o);
    p.PressureOffset = MeanPressure(in.Pressure, p.AirBefore);
    return p;
}

}  // namespace

// With no reference lines loaded, the whole store is one span with series number 0. Otherwise
// series k starts at its 1-based RecordPos less one, clamped to the store. Its count is cut to
// what remains of the store, and series left with no records are skipped, so every span has a
// Count above 0.
std::vector<SeriesSpan> CastSpans(const Session& s) {
    const MeasStore& st = s.Store;
    std::vector<SeriesSpan> out;
    if (!st.RefLinesLoaded || st.RefCount < 1) {
        if (st.Count() > 0)
            out.push_back({0, 0, st.Count()});
        return out;
    }
    for (int k = 1; k <= st.RefCount; ++k) {
        const long long first = std::clamp(st.Ref(k).RecordPos - 1LL, 0LL, 0LL + st.Count());
        const long long count = std::min<long long>(SeriesCount(s, k), st.Count() - first);
        if (count > 0)
            out.push_back({k, static_cast<int>(first), static_cast<int>(count)});
    }
    return out;
}

std::optional<SeriesSpan> CastSpan(const Session& s, int series) {
    for (const SeriesSpan& span : CastSpans(s))
        if (span.Series == series)
            return span;
    return std::nullopt;
}

// Maps an inclusive sample range to the measurement numbers of its first and last samples; an
// empty or missing range gives nullopt.
std::optional<MeasRange> SeriesCast::Numbered(const std::optional<SampleRange>& r) const {
    if (!r || r->Count() <= 0)
        return std::nullopt;
    return MeasRange{Numbers[r->First], Numbers[r->Last]};
}

std::vector<MeasRange> SeriesCast::Numbered(const std::vector<SampleRange>& r) const {
    std::vector<MeasRange> out;
    for (const SampleRange& x : r)
        if (x.Count() > 0)
            out.push_back({Numbers[x.First], Numbers[x.Last]});
    return out;
}

CastInput CastInputOf(const Session& s, const SeriesSpan& span, const CastOptions& o) {
    const MeasStore& st = s.Store;
    const DerivedFlags& f = st.Flags();
    CastInput in;
    in.IntervalSeconds = SeriesInterval(s, span);
    in.Pressure.resize(static_cast<std::size_t>(span.Count));
    in.InAir.resize(static_cast<std::size_t>(span.Count));
    // A sample can count as in air only when the store has salinity or conductivity. It does when
    // conductivity is missing or not positive, when salinity is missing, or when salinity is below
    // AirSalinityBelow. Without either channel every sample is in water.
    for (int k = 0; k < span.Count; ++k) {
        const MeasRecord& r = st.RecordAt(span.First + k);
        in.Pressure[k] = r.Pressure;
        bool air = false;
        if (f.HasSalOrCond) {
            const bool noConductivity =
                f.HasConductivity && (!Present(r.Conductivity) || r.Conductivity <= 0);
            const bool noSalinity = f.HasSalinity && !Present(r.Salinity);
            const bool fresh = Present(r.Salinity) && r.Salinity < o.AirSalinityBelow;
            air = noConductivity || noSalinity || fresh;
        }
        in.InAir[k] = air;
    }
    return in;
}

std::optional<SeriesCast> CastOfSeries(const Session& s, int series, const CastOptions& o,
                                       const CastBoundaries& user, std::string& error) {
    const std::optional<SeriesSpan> span = CastSpan(s, series);
    if (!span) {
        // Series 0 stands for the whole file, as CastSpans reports it when no series are loaded.
        error = series == 0 ? "the file holds no measurements"
                            : "series " + std::to_string(series) + " holds no measurements";
        return std::nullopt;
    }
    SeriesCast cast;
    cast.Span = *span;
    // n is at least 1 here because CastSpans keeps only spans with records, so Numbers[n - 1]
    // below is valid.
    const int n = span->Count;
    cast.Numbers.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        cast.Numbers[k] = s.Store.RecordAt(span->First + k).MeasNo;
    cast.Input = CastInputOf(s, *span, o);
    cast.Detected = DetectCast(cast.Input, o);

    std::array<int, 4> cuts = CutsOf(cast.Detected, n);
    // Cut n, one past the last sample, is shown as one past the last measurement number: 501 when
    // the series ends at 500.
    const auto numberOfCut = [&cast, n](int cut) {
        return cut < n ? cast.Numbers[cut] : cast.Numbers[n - 1] + 1;
    };
    cast.Proposed = {numberOfCut(cuts[0]), numberOfCut(cuts[1]), numberOfCut(cuts[2]),
                     numberOfCut(cuts[3])};

    const std::array<std::optional<int>, 4> given = {user.WaterFirst, user.DownFirst, user.UpFirst,
                                                     user.AirAfterFirst};
    std::array<bool, 4> fixed{};
    for (int k = 0; k < 4; ++k) {
        if (!given[k])
            continue;
        const int number = *given[k];
        int cut = -1;
        // A user boundary is a measurement number. The number after the last one stands for cut n;
        // any other number must be one of the series' own.
        if (number == cast.Numbers[n - 1] + 1) {
            cut = n;
        } else {
            const auto at = std::find(cast.Numbers.begin(), cast.Numbers.end(), number);
            if (at != cast.Numbers.end())
                cut = static_cast<int>(at - cast.Numbers.begin());
        }
        if (cut < 0) {
            error = std::string(kBoundaryWords[k]) + " (" + std::to_string(number) +
                    ") is not a measurement of " +
                    (series == 0 ? std::string("the file") : "series " + std::to_string(series)) +
                    " (" + std::to_string(cast.Numbers[0]) + " to " +
                    std::to_string(cast.Numbers[n - 1]) + ")";
            return std::nullopt;
        }
        cuts[k] = cut;
        fixed[k] = true;
    }
    // Only the boundaries the user gave are checked against each other; detected cuts are adjusted
    // below instead of rejected.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            if (fixed[a] && fixed[b] && cuts[a] > cuts[b]) {
                error = std::string(kBoundaryWords[a]) + " (" + std::to_string(*given[a]) +
                        ") comes after " + kBoundaryWords[b] + " (" + std::to_string(*given[b]) +
                        ")";
                return std::nullopt;
            }
    // The boundaries not given move only as far as the given ones push them.
    for (int k = 0; k < 4; ++k) {
        if (fixed[k])
            continue;
        // For example, detected cuts {10, 20, 60, 90} with the up-cast start given at index 15
        // clamp the down-cast start to 15. Water stays at 10 and air after stays at 90, so the
        // down-cast becomes empty.
        int lo = 0, hi = n;
        for (int j = 0; j < k; ++j)
            if (fixed[j])
                lo = std::max(lo, cuts[j]);
        for (int j = k + 1; j < 4; ++j)
            if (fixed[j])
                hi = std::min(hi, cuts[j]);
        cuts[k] = std::clamp(cuts[k], lo, hi);
    }
    // With no user boundary the detected parts are kept as they are. Only when a boundary was
    // given are the parts rebuilt from the cuts, which finds the loops and the air pressure again.
    cast.Parts = user.Any() ? PartsOfCuts(cuts, n, cast.Input, o) : cast.Detected;
    return cast;
}

// Returns cast.RecordIndex for every sample of the down-cast or up-cast that lies in no loop; the
// result is empty when that part is missing.
std::vector<int> CleanRecords(const SeriesCast& cast, CastPick which, const CastOptions& o) {
    const std::optional<SampleRange>& part =
        which == CastPick::Down ? cast.Parts.Down : cast.Parts.Up;
    std::vector<int> out;
    if (!part)
        return out;
    const std::vector<SampleRange> loops =
        which == CastPick::Down
            ? cast.Parts.Loops
            : FindUpCastLoops(cast.Input.Pressure, *part, cast.Input.IntervalSeconds, o);
    out.reserve(static_cast<std::size_t>(part->Count()));
    // Walks the loops alongside the samples, so the loops must be ordered by position. Each loop
    // is passed once it ends before i.
    std::size_t next = 0;
    for (int i = part->First; i <= part->Last; ++i) {
        while (next < loops.size() && loops[next].Last < i)
            ++next;
        if (next < loops.size() && loops[next].Contains(i))
            continue;
        out.push_back(cast.RecordIndex(i));
    }
    return out;
}

}  // namespace vx
