/*
 * Derives TEOS-10 values for stored measurements and for standard-depth table rows, and describes
 * the columns that show them. A place comes from the measurement's own position when the store has
 * positions and it is valid, else from the series' reference line, its start before its end.
 * Teos10Of turns practical salinity, temperature, pressure and that optional place into SA
 * (reference salinity when there is no place), CT and sigma0. N2 pairs a measurement with the next
 * one in the same series, or a table row with the next row. Teos10Columns checks the store's flags
 * and whether a series lacks a place before it picks the SA heading.
 */
#include "seawater/Teos10Channels.h"

#include "equations/Equations.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10.h"

namespace vx {
namespace {

// Both bounds are inclusive, and a NaN fails both comparisons, so it is never within a range.
bool Within(double v, double low, double high) {
    return v >= low && v <= high;
}

// A NaN or an out-of-range value gives no place; an east longitude such as 350 is kept as it is,
// not wrapped to -10.
std::optional<Place> PlaceOf(double lat, double lon) {
    // Longitudes from 0 to 360 east are positions too.
    if (!Within(lat, -90, 90) || !Within(lon, -180, 360))
        return std::nullopt;
    return Place{lat, lon};
}

// Returns one past the last measurement index of the 1-based series; an invalid or last series
// runs to Count().
int SeriesEnd(const Session& s, int series) {
    const MeasStore& st = s.Store;
    if (series < 1 || series > st.RefCount)
        return st.Count();
    // For the last series no next reference line exists, so the -1 sends the result to Count(), as
    // does any index of 0 or less.
    const int next = series < st.RefCount ? st.IndexOfMeasNo(st.Ref(series + 1).StartMeasNo) : -1;
    return next > 0 ? next : st.Count();
}

// A series of 1 or more checks only that series; 0 or less checks every series, and a file with no
// series counts as having no place.
bool SeriesWithoutPlace(const Session& s, int series) {
    const MeasStore& st = s.Store;
    if (st.Flags().HasPositions)
        return false;  // the measurements carry their own positions
    if (series >= 1)
        return !SeriesPlace(s, series);
    if (st.RefCount < 1)
        return true;
    for (int k = 1; k <= st.RefCount; ++k)
        if (!SeriesPlace(s, k))
            return true;
    return false;
}

}  // namespace

// Places need the loaded reference lines and a 1-based series; the start position wins, and the
// end position is used only when the start is invalid.
std::optional<Place> SeriesPlace(const Session& s, int series) {
    const MeasStore& st = s.Store;
    if (!st.RefLinesLoaded || series < 1 || series > st.RefCount)
        return std::nullopt;
    const RefLine& line = st.Ref(series);
    if (auto start = PlaceOf(line.StartLat, line.StartLon))
        return start;
    return PlaceOf(line.EndLat, line.EndLon);
}

// The own position counts only when it is valid; otherwise the measurement takes its series'
// place.
std::optional<Place> MeasurementPlace(const Session& s, int i, int series) {
    if (s.Store.Flags().HasPositions) {
        const Position p = s.Store.PositionAt(i);
        if (auto own = PlaceOf(p.Lat, p.Lon))
            return own;
    }
    return SeriesPlace(s, series);
}

// Missing SP or p leaves every value kMissing and FromPosition false.
Teos10Values Teos10Of(double SP, double t, double p, const std::optional<Place>& place) {
    Teos10Values v;
    if (!Present(SP) || !Present(p))
        return v;
    v.FromPosition = place.has_value();
    v.SA = place ? teos10::AbsoluteSalinity(SP, p, place->Lon, place->Lat)
                 : teos10::ReferenceSalinity(SP);
    // The negated comparison also catches a NaN SA, which is then stored as kMissing with CT and
    // sigma0 left missing; a missing t keeps a valid SA.
    if (!Present(t) || !(v.SA >= 0)) {
        v.SA = v.SA >= 0 ? v.SA : kMissing;
        return v;
    }
    v.CT = teos10::ConservativeTemperature(v.SA, t, p);
    v.Sigma0 = teos10::Sigma0(v.SA, v.CT);
    return v;
}

Teos10Values MeasurementTeos10(const Session& s, int i, int series) {
    const MeasRecord& r = s.Store.RecordAt(i);
    return Teos10Of(SalinityForEquations(s, r.Salinity), r.Temperature, r.Pressure,
                    MeasurementPlace(s, i, series));
}

double MeasurementBuoyancy(const Session& s, int i, int series) {
    // Both checks fail at the last measurement of the series, e.g. a series of indices 10 to 19
    // returns kMissing for i = 19 because 20 >= SeriesEnd.
    if (i + 1 >= SeriesEnd(s, series) || i + 1 >= s.Store.Count())
        return kMissing;
    const Teos10Values a = MeasurementTeos10(s, i, series);
    const Teos10Values b = MeasurementTeos10(s, i + 1, series);
    const double pa = s.Store.RecordAt(i).Pressure, pb = s.Store.RecordAt(i + 1).Pressure;
    // Equal pressures give no vertical gradient, so there is no N2 to return.
    if (!Present(a.CT) || !Present(b.CT) || pa == pb)
        return kMissing;
    const double SA[2] = {a.SA, b.SA}, CT[2] = {a.CT, b.CT}, p[2] = {pa, pb};
    // Both measurements use the place of measurement i.
    const std::optional<Place> place = MeasurementPlace(s, i, series);
    double n2 = kMissing, middle = 0;
    // Without a place, gravity is taken where it is standard gravity.
    teos10::BuoyancyFrequencySquared(SA, CT, p, place ? place->Lat : kDefaultLatitude, 2, &n2,
                                     &middle);
    return n2;
}

std::optional<Place> SelectionPlace(const Session& s) {
    const int first = s.Sel.SelFirst;
    if (first >= 0 && first < s.Store.Count())
        return MeasurementPlace(s, first, s.Sel.SelSeries);
    return SeriesPlace(s, s.Sel.SelSeries);
}

// Both rows share one place; a row without data leaves every value missing, and N2 needs CT in
// both rows and different pressures.
Teos10RowValues TableRowTeos10(const Session& s, const StdDepthRow& row, const StdDepthRow* next,
                               const std::optional<Place>& place) {
    Teos10RowValues r;
    if (!row.HasData)
        return r;
    r.Values =
        Teos10Of(SalinityForEquations(s, row.Salinity), row.Temperature, row.Pressure, place);
    if (!next || !next->HasData || !Present(r.Values.CT) || next->Pressure == row.Pressure)
        return r;
    const Teos10Values b =
        Teos10Of(SalinityForEquations(s, next->Salinity), next->Temperature, next->Pressure, place);
    if (!Present(b.CT))
        return r;
    const double SA[2] = {r.Values.SA, b.SA}, CT[2] = {r.Values.CT, b.CT};
    const double p[2] = {row.Pressure, next->Pressure};
    double middle = 0;
    teos10::BuoyancyFrequencySquared(SA, CT, p, place ? place->Lat : kDefaultLatitude, 2, &r.N2,
                                     &middle);
    return r;
}

// Returns no columns when density is not computable or there is no temperature. When a place is
// lacking, the SA column is 21 wide so that the 21-character kNoPositionNote fits.
std::vector<Column> Teos10Columns(const Session& s, int series) {
    const DerivedFlags& f = s.Store.Flags();
    if (!f.DensityComputable || !f.HasTemperature)
        return {};
    const bool sr = SeriesWithoutPlace(s, series);
    // The heading fills both of the first two fields, and the width and the decimal count are
    // narrowed to uint8_t.
    const auto info = [](const char* heading, const char* unit, int width, int decimals) {
        return ChannelInfo{heading, heading, unit, static_cast<uint8_t>(width),
                           static_cast<uint8_t>(decimals)};
    };
    return {
        {ColumnId::AbsoluteSalinity,
         info(sr ? kNoPositionNote : kAbsoluteSalinityHeading, "g/kg", sr ? 21 : 9, 4)},
        {ColumnId::ConservativeTemperature, info(kConservativeTemperatureHeading, "°C", 8, 4)},
        {ColumnId::Sigma0, info(kSigma0Heading, "kg/m³", 10, 4)},
        {ColumnId::BuoyancyFrequency, info(kBuoyancyHeading, "1/s²", 10, 3)},
    };
}

}  // namespace vx
