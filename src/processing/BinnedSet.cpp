/*
 * Readies a whole file set for the batch outputs. TarePressures shifts the pressures of each
 * series in place, either by a fixed offset or by the mean pressure in air that cast detection
 * finds for that series. BinEverySeries detects, bins and, when levels are given, interpolates
 * each series in turn, and joins those that succeed into one output session. The first series that
 * succeeds sets the output's header, settings and flags. AppendSeries then adds each series'
 * records and one series line, numbering the measurements on from those already there, while the
 * source tables of all series are merged into one table whose offsets run on.
 */
#include "processing/BinnedSet.h"

#include <cmath>

#include "processing/SeriesCast.h"

namespace vx {
namespace {

// Series 0 is named "the measurements" and any other series "series N", for use in the notes.
std::string SeriesWord(int series) {
    return series == 0 ? std::string("the measurements") : "series " + std::to_string(series);
}

// Appends the records, values and series line of the one-series set `one`
// to `all`.
void AppendSeries(Session& one, Session& all) {
    // Measurement numbers and series lines are 1-based: with 120 records already in `all`, the
    // first record appended becomes number 121, and the new series line points at record 121.
    // Oxygen, positions and optional pairs are copied by index, and only when `one` carries them.
    MeasStore& to = all.Store;
    const MeasStore& from = one.Store;
    const int start = to.Count();
    for (int i = 0; i < from.Count(); ++i) {
        MeasRecord r = from.RecordAt(i);
        r.MeasNo = static_cast<int32_t>(start + i + 1);
        to.Append(r);
        const int k = start + i;
        if (from.Flags().HasOxygen)
            to.SetOxygen(k, from.Oxygen(i));
        if (from.Flags().HasPositions)
            to.SetPosition(k, from.PositionAt(i));
        if (from.Flags().HasOptionalFile)
            all.Optional.SetRawPair(k, one.Optional.RawPair(i));
    }
    // Only the first series line of `one` is taken, since it holds a single series; RefCount grows
    // by one on each call.
    RefLine line = from.Ref(1);
    line.RecordPos = start + 1;
    line.StartMeasNo = start + 1;
    to.RefCount += 1;
    to.Ref(to.RefCount) = line;
    // Positions are merged, so one series that has positions marks the whole set as having them.
    to.MutableFlags().HasPositions = to.Flags().HasPositions || from.Flags().HasPositions;
}

}  // namespace

void TarePressures(Session& s, const CastOptions& co, TareMode mode, double offset,
                   std::vector<std::string>& notes) {
    if (mode == TareMode::None)
        return;
    // In Fixed mode every series is shifted by the same `offset`. In AirBefore mode each series
    // runs detection with no user boundaries, and it is skipped with a note when no samples in air
    // give a pressure.
    for (const SeriesSpan& span : CastSpans(s)) {
        double by = offset;
        if (mode == TareMode::AirBefore) {
            std::string error;
            const std::optional<SeriesCast> cast = CastOfSeries(s, span.Series, co, {}, error);
            if (!cast || !cast->Detected.PressureOffset) {
                notes.push_back(SeriesWord(span.Series) +
                                ": no pressure in air before the cast, no tare");
                continue;
            }
            by = *cast->Detected.PressureOffset;
        }
        for (int i = span.First; i < span.First + span.Count; ++i) {
            double& p = s.Store.RecordAt(i).Pressure;
            // Only pressures that are present are shifted, so missing-value markers keep their
            // value; for example, 10.30 dbar with an air mean of 0.20 becomes 10.10.
            if (std::isfinite(p) && p > kPresentAbove)
                p -= by;
        }
    }
}

bool BinEverySeries(Session& src, const CastFile& stored, const CastOptions& co,
                    const BinOptions& bo, const std::vector<double>& levels, Interpolation interp,
                    Session& out, BinnedSet& result, std::string& error) {
    result = BinnedSet{};
    bool any = false;
    std::string first;
    for (const SeriesSpan& span : CastSpans(src)) {
        std::string why;
        const std::optional<SeriesCast> cast =
            CastOfSeries(src, span.Series, co, BoundariesOf(stored, span.Series), why);
        Session binned, atLevels;
        BinnedRows rows;
        // A failure at any step (detection, binning or interpolation) leaves `why` set, and the
        // series is left out.
        bool good = cast && BinCast(src, *cast, bo, co, binned, rows, why);
        Session* one = &binned;
        if (good && !levels.empty()) {
            BinnedRows leveled;
            good = InterpolateBins(binned, rows, levels, interp, atLevels, leveled, why);
            // When interpolating, the levelled rows and session replace the bins for every step
            // that follows.
            rows = leveled;
            one = &atLevels;
        }
        if (!good) {
            result.Notes.push_back(SeriesWord(span.Series) + ": " + why);
            if (first.empty())
                first = why;
            continue;
        }
        if (!any) {
            result.Processing = BinningText(rows, bo, span.Series);
            // The first cast's set is the start: header, settings and flags.
            MeasStore& to = out.Store;
            to.Clear();
            out.Optional.ResetValues();
            out.Settings = one->Settings;
            to.Header = one->Store.Header;
            to.FileBase = one->Store.FileBase;
            to.RefCount = 0;
            to.RefLinesLoaded = true;
            to.CurrentSeries = 1;
            to.MutableFlags() = one->Store.Flags();
        }
        AppendSeries(*one, out);
        // Each series' SourceFirst table starts at 0. That leading 0 is pushed once, and the other
        // entries are shifted by the number of sources already held: {0,3,7} followed by {0,2,5}
        // gives {0,3,7,9,12}.
        const std::size_t offset = result.Sources.size();
        if (result.SourceFirst.empty())
            result.SourceFirst.push_back(0);
        for (std::size_t k = 1; k < rows.SourceFirst.size(); ++k)
            result.SourceFirst.push_back(offset + rows.SourceFirst[k]);
        result.Sources.insert(result.Sources.end(), rows.Sources.begin(), rows.Sources.end());
        // Interpolated rows carry no sample counts, so RowCounts stays empty for levels.
        if (!rows.Interpolated)
            result.RowCounts.insert(result.RowCounts.end(), rows.Count.begin(), rows.Count.end());
        any = true;
    }
    if (!any) {
        // An empty `first` means no series failed with a reason, as when the set has no series at
        // all.
        error = first.empty() ? "the file holds no measurements" : first;
        return false;
    }
    out.Store.Loaded = out.Store.Count() > 0;
    out.Optional.CorrectedValid = false;
    // Every series alike: the words of the first stand for all of them.
    if (const std::size_t at = result.Processing.find(" of series "); at != std::string::npos) {
        // 11 is the length of " of series ". The digits that follow it are replaced, so "bins of
        // series 12, 1 dbar" becomes "bins of each series, 1 dbar". When the number ends the text,
        // the search gives npos, and replace clamps that to the string's end.
        const std::size_t end = result.Processing.find_first_not_of("0123456789", at + 11);
        result.Processing.replace(at, end - at, " of each series");
    }
    return true;
}

}  // namespace vx
