/*
 * Runs the quality tests as batch steps used in order: TestEverySeries on the unbinned set,
 * DropFlaggedValues on it before binning, then QcOfBinnedRows with the same QcDrop. A binned row
 * finds its source samples through bins.SourceFirst, whose entries i and i + 1 bound row i's range
 * in bins.Sources.
 */
#include "processing/QcBatch.h"

#include "processing/SeriesCast.h"

namespace vx {

using namespace qcflag;

// Fail is dropped by both Fail and Suspect; Suspect is dropped only by Suspect.
bool DroppedBy(uint8_t flag, QcDrop drop) {
    return (drop != QcDrop::None && flag == Fail) || (drop == QcDrop::Suspect && flag == Suspect);
}

bool TestEverySeries(Session& s, const QcConfig& config, const QcFile& kept, const CastFile& casts,
                     const CastOptions& options, std::vector<SeriesQc>& out, std::string& error) {
    out.clear();
    for (const SeriesSpan& span : CastSpans(s)) {
        std::optional<SeriesQc> qc = RunSeriesQc(s, span.Series, config, casts,
                                                 HandFlagsOf(kept, span.Series), error, &options);
        // Stops at the first series that cannot be tested; `out` keeps the series tested before
        // it.
        if (!qc)
            return false;
        out.push_back(std::move(*qc));
    }
    return true;
}

int DropFlaggedValues(Session& s, const std::vector<SeriesQc>& qc, QcDrop drop) {
    int dropped = 0;
    if (drop == QcDrop::None)
        return dropped;
    for (const SeriesQc& series : qc)
        for (const QcChannel c : kQcChannels)
            for (int k = 0; k < series.Count(); ++k)
                if (DroppedBy(series.Flag(c, k), drop)) {
                    // Flag index k belongs to record FirstRecord + k.
                    SetQcChannelValue(s, c, series.FirstRecord + k, kMissing);
                    ++dropped;
                }
    return dropped;
}

std::vector<SeriesQc> QcOfBinnedRows(const Session& binned, const BinnedSet& bins,
                                     const std::vector<SeriesQc>& qc, QcDrop drop) {
    std::vector<SeriesQc> out;
    if (qc.empty())
        return out;
    const int rows = binned.Store.Count();
    for (const SeriesSpan& span : CastSpans(binned)) {
        SeriesQc row;
        row.Series = span.Series;
        row.FirstRecord = span.First;
        for (int k = 0; k < span.Count; ++k)
            row.Numbers.push_back(binned.Store.RecordAt(span.First + k).MeasNo);
        // Only the channels the first series carries get flags, each starting as Missing.
        for (const QcChannel c : kQcChannels)
            if (qc.front().Has(c))
                row.Flags[static_cast<int>(c)].assign(static_cast<std::size_t>(span.Count),
                                                      Missing);
        for (int k = 0; k < span.Count; ++k) {
            const int i = span.First + k;
            // Rows the bin index does not cover stay Missing.
            if (i >= rows || static_cast<std::size_t>(i) + 1 >= bins.SourceFirst.size())
                continue;
            const std::size_t first = bins.SourceFirst[i], last = bins.SourceFirst[i + 1];
            // A row's samples come from one series.
            const SeriesQc* from = first < last ? SeriesQcAt(qc, bins.Sources[first]) : nullptr;
            for (const QcChannel c : kQcChannels) {
                QcFlags& flags = row.Flags[static_cast<int>(c)];
                if (flags.empty())
                    continue;
                uint8_t worst = None;
                for (std::size_t m = first; m < last; ++m) {
                    // Without a source series, every sample reads as NotEvaluated.
                    const uint8_t f =
                        from ? from->Flag(c, bins.Sources[m] - from->FirstRecord) : NotEvaluated;
                    // Example with drop Fail: sources flagged Suspect and Fail leave only Suspect
                    // to count, so the row gets Suspect.
                    if (f != Missing && f != None && !DroppedBy(f, drop))
                        worst = WorseQcFlag(worst, f);
                }
                // If nothing counted, the row keeps Missing.
                if (worst != None)
                    flags[k] = worst;
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace vx
