// The standard temperature table: where the chosen cast crosses each
// standard temperature, and the row shown for each crossing.
#include <cmath>

#include "seawater/ProfileSampler.h"
#include "seawater/SeriesEquations.h"
#include "seawater/StandardTables.h"

namespace vx {
namespace {

// Two crossings of one temperature count once when they lie within this
// depth of each other.
constexpr double kSameCrossingDepth = 3.0;

}  // namespace

// For each standard temperature (j counts from 1), scans one half of the cast: from the first
// record to the bottom for the down-cast, or from the bottom to the last record for the up-cast. A
// crossing is each record where it and the previous temperature lie on opposite sides of the
// standard temperature or touch it.
CrossingList BuildCrossingList(Session& s, const std::array<double, kStdTempCount>& temps,
                               const std::function<bool(int)>& hidden) {
    SelectedSeriesScope scope(s);
    ProfileSampler p(s, hidden);
    CrossingList list;
    list.Valid = true;
    if (p.Empty())
        return list;
    const int start = s.Sel.UpCast ? p.Bottom() : p.First();
    const int end = s.Sel.UpCast ? p.Last() : p.Bottom();

    auto& entries = list.Entries;
    // Both loops stop as soon as kMaxCrossings entries exist.
    for (int j = 1; j <= kStdTempCount && entries.size() < kMaxCrossings; ++j) {
        const double tstd = temps[static_cast<std::size_t>(j - 1)];
        double lastDepth = kNoCrossing;
        int lastIndex = kNoCrossing;
        bool found = false;
        for (int k = start + 1; k <= end && entries.size() < kMaxCrossings; ++k) {
            // Only two measured temperatures make a crossing.
            if (!Present(p.Temperature(k - 1)) || !Present(p.Temperature(k)))
                continue;
            const double a = p.Temperature(k - 1) - tstd;
            const double b = p.Temperature(k) - tstd;
            // Written as a negation so that a NaN product is skipped as well.
            if (!(a * b <= 0))
                continue;
            const double depth = p.Depth(k);
            // A crossing is taken only when it lies more than 3 depth units from the last one kept
            // for this temperature and is not at the next record. Example: kept at k=10, depth 50;
            // a crossing at k=11, depth 52, is skipped.
            if (std::fabs(depth - lastDepth) > kSameCrossingDepth && k - lastIndex > 1) {
                entries.push_back({j, k});
                lastDepth = depth;
                lastIndex = k;
                found = true;
            }
        }
        // A temperature without a crossing gets a placeholder row, but only once some entry
        // exists, so leading placeholders never appear.
        if (!found && !entries.empty() && entries.size() < kMaxCrossings)
            entries.push_back({j, kNoCrossing});
    }
    // Placeholders at the end are dropped.
    while (!entries.empty() && entries.back().Index == kNoCrossing)
        entries.pop_back();
    return list;
}

StdDepthRow CrossingRow(Session& s, const Crossing& c, double stdTemp) {
    const MeasStore& st = s.Store;
    // A crossing needs a previous record, so index 0 or an index outside the store gives an empty
    // row with only the standard temperature.
    if (c.Index == kNoCrossing || c.Index < 1 || c.Index >= st.Count()) {
        StdDepthRow none;
        none.Temperature = stdTemp;
        return none;
    }
    SelectedSeriesScope scope(s);
    const double t0 = st.RecordAt(c.Index - 1).Temperature;
    const double t1 = st.RecordAt(c.Index).Temperature;
    // Interpolation fraction between the two records. Example: t0 4, t1 6, standard 5 gives f =
    // 0.5. Equal temperatures give f = 0, the earlier record.
    const double f = t1 != t0 ? (stdTemp - t0) / (t1 - t0) : 0.0;
    StdDepthRow row = RowInterpolator(s).At(f, c.Index - 1, c.Index);
    row.Temperature = stdTemp;
    const double d0 = MeasurementDepth(s, c.Index - 1);
    const double d1 = MeasurementDepth(s, c.Index);
    // The level is interpolated with the same fraction, and is missing when either depth is.
    row.Level = row.LevelCopy = Present(d0) && Present(d1) ? d0 + (d1 - d0) * f : kMissing;
    return row;
}

}  // namespace vx
