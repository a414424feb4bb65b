#include "processing/QcBatch.h"

#include "processing/SeriesCast.h"

namespace vx {
namespace {

using namespace qcflag;

void MakeMissing(Session& s, QcChannel c, int record) {
    MeasRecord& r = s.Store.RecordAt(record);
    switch (c) {
        case QcChannel::Salinity:
            r.Salinity = kMissing;
            break;
        case QcChannel::Conductivity:
            r.Conductivity = kMissing;
            break;
        case QcChannel::Temperature:
            r.Temperature = kMissing;
            break;
        case QcChannel::Pressure:
            r.Pressure = kMissing;
            break;
        case QcChannel::Oxygen:
            s.Store.SetOxygen(record, static_cast<float>(kMissing));
            break;
        case QcChannel::Optional1:
        case QcChannel::Optional2: {
            OptionalChannelStore::Pair raw = s.Optional.RawPair(record);
            raw[c == QcChannel::Optional1 ? 0 : 1] = static_cast<float>(kMissing);
            s.Optional.SetRawPair(record, raw);
            break;
        }
        case QcChannel::SoundVelocity:
            r.SoundVel = kMissing;
            break;
    }
}

// The flags of the series holding record `i`, or nullptr.
const SeriesQc* SeriesOf(const std::vector<SeriesQc>& qc, int i) {
    for (const SeriesQc& s : qc)
        if (i >= s.FirstRecord && i < s.FirstRecord + s.Count())
            return &s;
    return nullptr;
}

}  // namespace

bool DroppedBy(uint8_t flag, QcDrop drop) {
    return (drop != QcDrop::None && flag == Fail) || (drop == QcDrop::Suspect && flag == Suspect);
}

bool TestEverySeries(Session& s, const QcConfig& config, const QcFile& kept, const CastFile& casts,
                     std::vector<SeriesQc>& out, std::string& error) {
    out.clear();
    for (const SeriesSpan& span : CastSpans(s)) {
        std::optional<SeriesQc> qc =
            RunSeriesQc(s, span.Series, config, casts, HandFlagsOf(kept, span.Series), error);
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
                    MakeMissing(s, c, series.FirstRecord + k);
                    ++dropped;
                }
    if (dropped > 0)
        s.Optional.CorrectedValid = false;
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
        for (const QcChannel c : kQcChannels) {
            if (!qc.front().Has(c))
                continue;
            QcFlags& flags = row.Flags[static_cast<int>(c)];
            flags.assign(static_cast<std::size_t>(span.Count), Missing);
            for (int k = 0; k < span.Count; ++k) {
                const int i = span.First + k;
                if (i >= rows || static_cast<std::size_t>(i) + 1 >= bins.SourceFirst.size())
                    continue;
                uint8_t worst = None;
                for (std::size_t m = bins.SourceFirst[i]; m < bins.SourceFirst[i + 1]; ++m) {
                    const SeriesQc* from = SeriesOf(qc, bins.Sources[m]);
                    const uint8_t f =
                        from ? from->Flag(c, bins.Sources[m] - from->FirstRecord) : NotEvaluated;
                    if (f != Missing && f != None && !DroppedBy(f, drop))
                        worst = WorseQcFlag(worst, f);
                }
                if (worst != None)
                    flags[k] = worst;
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace vx
