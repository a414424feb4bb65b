/*
 * Applies the seawater equations to the open file, taking latitude, reference salinity, chart
 * datum and air pressure from the current series line and the formula, depth type and oxygen unit
 * from the settings. DepthOrPressure computes one record's depth on its own. For depth type 3,
 * RecomputeProfileDepths integrates each series downwards into s.Profile, and MeasurementDepth
 * reads that array while it is valid. Because the helpers read the current series,
 * RecomputeProfileDepths switches CurrentSeries to each series in turn and restores it at the end.
 */
#include "seawater/SeriesEquations.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {
namespace {

// Used for latitudes, where -998 or less means undefined.
bool Defined(double v) {
    return v > -998;
}

// Holds the missing mark (-999, or anything not above -900).
bool Marked(double v) {
    return v <= kPresentAbove;
}

// 10 / ((rho / 1000 + 1) * g): metres per dbar at this pressure, or nothing
// when the density or gravity is not a number.
std::optional<double> MetresPerDbar(const Session& s, double S, double T, double P) {
    const double rho = MeasurementDensity(s, S, T, P);
    const double f = 10.0 / ((rho / 1000.0 + 1.0) * SeriesGravity(s, P));
    // Both values are checked because a finite density still gives a non-finite factor when the
    // gravity is not a number.
    if (!std::isfinite(rho) || !std::isfinite(f))
        return std::nullopt;
    return f;
}

// Pressures rise strictly along the knot list, since a knot is only added above the current
// maximum.
struct Knot {
    double p, depth;
};

// Integrates one series' depths into `out`, visiting its records from
// `first` to `last` in the given direction.
void IntegrateSeries(Session& s, int first, int last, bool upCast, std::vector<Knot>& knots,
                     std::vector<double>& out) {
    const MeasStore& st = s.Store;
    knots.clear();
    double maxP = 0.0;
    std::size_t cursor = 0;
    const int step = upCast ? -1 : 1;
    // An up cast visits the series from its last record back to its first, so the integration
    // always follows the order the direction names.
    for (int i = upCast ? last : first; upCast ? i >= first : i <= last; i += step) {
        const MeasRecord& r = st.RecordAt(i);
        const double p = r.Pressure;
        // A record whose density is unknown has no depth of this kind; the
        // integration goes on from the records around it.
        if (Marked(p) || DensityInputMissing(s, r.Salinity, r.Temperature, p)) {
            out[i] = kMissing;
            continue;
        }
        // A new maximum extends the integral: knots (10, 9.9) and then p = 20 with 0.99 m/dbar
        // give 9.9 + 10 * 0.99 = 19.8. An unknown factor counts as 1 m per dbar.
        if (p > maxP) {
            const double f = MetresPerDbar(s, r.Salinity, r.Temperature, p).value_or(1.0);
            const double depth =
                knots.empty() ? p * f : knots.back().depth + (p - knots.back().p) * f;
            knots.push_back({p, depth});
            maxP = p;
            cursor = knots.size() - 1;
            out[i] = depth;
            continue;
        }
        // Without knots maxP is still 0, so p is 0 or less here and is used as the depth.
        if (knots.empty()) {
            out[i] = p;
            continue;
        }
        // Back in shallower water: interpolate between the knots already
        // integrated on the way down. The cursor moves incrementally.
        while (cursor > 0 && knots[cursor - 1].p > p)
            --cursor;
        while (cursor + 1 < knots.size() && knots[cursor].p < p)
            ++cursor;
        if (cursor > 0) {
            const Knot& a = knots[cursor - 1];
            const Knot& b = knots[cursor];
            // Between knots (10, 9.9) and (20, 19.8), p = 15 gives 9.9 + 5 * 9.9 / 10 = 14.85.
            out[i] = a.depth + (p - a.p) * (b.depth - a.depth) / (b.p - a.p);
        } else {
            // Below the first knot the depth scales with that knot's depth-to-pressure ratio; its
            // pressure is above 0.
            out[i] = p * (knots[0].depth / knots[0].p);
        }
    }
}

}  // namespace

DensityFormula DensityFormulaOf(const Session& s) {
    return s.Settings.DensityInSitu ? DensityFormula::InSitu : DensityFormula::SigmaT;
}

OxygenUnit OxygenUnitOf(const Session& s) {
    return OxygenUnitFromCode(s.Settings.OxUnit);
}

const RefLine* CurrentSeriesLine(const Session& s) {
    const MeasStore& st = s.Store;
    if (!st.RefLinesLoaded || st.CurrentSeries < 1 || st.CurrentSeries > st.RefCount)
        return nullptr;
    return &st.Ref(st.CurrentSeries);
}

double SalinityForEquations(const Session& s, double recordSalinity) {
    if (s.Store.Flags().HasSalOrCond)
        return recordSalinity;
    const RefLine* line = CurrentSeriesLine(s);
    // The reference salinity is used only when it is -900 or more.
    return line && line->RefSalinity >= -900 ? line->RefSalinity : 35.0;
}

bool DensityInputMissing(const Session& s, double S, double T, double P) {
    // The pressure counts only for in-situ density, and the salinity only when the file records
    // salinity or conductivity.
    return Marked(T) || (s.Settings.DensityInSitu && Marked(P)) ||
           (s.Store.Flags().HasSalOrCond && Marked(S));
}

double MeasurementDensity(const Session& s, double S, double T, double P) {
    if (DensityInputMissing(s, S, T, P))
        return kMissing;
    return DensityAnomaly(SalinityForEquations(s, S), T, P, DensityFormulaOf(s));
}

double SeriesGravity(const Session& s, double P) {
    double latitude = kDefaultLatitude;
    if (const RefLine* line = CurrentSeriesLine(s)) {
        if (Defined(line->StartLat))
            latitude = line->StartLat;
        else if (Defined(line->EndLat))
            latitude = line->EndLat;
    }
    const double g = Gravity(latitude, P);
    // A non-finite gravity falls back to kStandardGravity.
    return std::isfinite(g) ? g : kStandardGravity;
}

double DepthOrPressure(Session& s, double S, double T, double P) {
    // (A pressure that is no number at all passes through below.)
    if (Marked(P))
        return kMissing;
    const RefLine* line = CurrentSeriesLine(s);
    const double datum = line ? line->ChartDatum : 0.0;
    // The chart datum is added before every depth type: P 100 with datum 2 gives 102.
    const double p = P + datum;
    if (!std::isfinite(p)) {
        // Only an overflow is a failure of the computation; a stored value
        // that is no number passes through as it is.
        if (std::isfinite(P) && std::isfinite(datum) && !s.DepthErrorShown) {
            s.Ui().Error(kDepthErrorMessage);
            s.DepthErrorShown = true;
        }
        return p;
    }
    switch (s.Settings.DepthType) {
        case 0:
            return p;
        case 1:
            // This depth type uses only the start latitude, without the end-latitude fallback that
            // SeriesGravity has.
            return UnescoDepth(line && Defined(line->StartLat) ? line->StartLat : kDefaultLatitude,
                               p);
        case 2:
        case 3: {
            if (DensityInputMissing(s, S, T, p))
                return kMissing;
            const double rho = MeasurementDensity(s, S, T, p);
            // Depth types 2 and 3 both use the single-record factor here; the integrated type 3
            // depths come from RecomputeProfileDepths.
            const double depth = 10.0 * p / ((rho / 1000.0 + 1.0) * SeriesGravity(s, p));
            return std::isfinite(rho) && std::isfinite(depth) ? depth : p;
        }
        default:
            return p;
    }
}

double MeasurementDepth(Session& s, int i) {
    const ProfileDepths& profile = s.Profile;
    // The profile array is read only while it is valid, for depth type 3 and an index inside it.
    if (profile.Valid && s.Settings.DepthType == 3 && i >= 0 &&
        i < static_cast<int>(profile.Depth.size()))
        return profile.Depth[i];
    if (i < 0 || i >= s.Store.Count())
        return 0.0;
    const MeasRecord& r = s.Store.RecordAt(i);
    return DepthOrPressure(s, r.Salinity, r.Temperature, r.Pressure);
}

void RecomputeProfileDepths(Session& s) {
    ProfileDepths& profile = s.Profile;
    // The profile stays invalid for every other depth type, so MeasurementDepth computes those per
    // record.
    profile.Valid = false;
    if (s.Settings.DepthType != 3)
        return;
    MeasStore& st = s.Store;
    const int count = st.Count();
    profile.Depth.assign(static_cast<std::size_t>(count), 0.0);
    const int userSeries = st.CurrentSeries;
    std::vector<Knot> knots;
    knots.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= st.RefCount; ++k) {
        st.CurrentSeries = k;
        // Series lines from a damaged file may point anywhere: keep to the store.
        const long long nextPos = k < st.RefCount ? st.Ref(k + 1).RecordPos : count + 1LL;
        const int first = static_cast<int>(std::clamp(st.Ref(k).RecordPos - 1LL, 0LL, 0LL + count));
        const int last = static_cast<int>(std::clamp(nextPos - 2, -1LL, count - 1LL));
        // Empty or inverted ranges are skipped, and their entries keep 0.
        if (first > last)
            continue;
        // The selection's direction applies to every series, and one knot buffer is reused for all
        // of them.
        IntegrateSeries(s, first, last, s.Sel.UpCast, knots, profile.Depth);
    }
    st.CurrentSeries = userSeries;
    profile.Valid = true;
}

double SeriesOxygenSolubility(const Session& s, double S, double T, double P) {
    const RefLine* line = CurrentSeriesLine(s);
    // Without a series line the air pressure is 760.
    const double air = line ? line->AirPressure : 760.0;
    return OxygenSolubility(S, T, air, P, OxygenUnitOf(s));
}

double OxygenConcentrationAt(const Session& s, double saturationPercent, double S, double T,
                             double P, double airPressureMmHg) {
    const bool hasSalinity = s.Store.Flags().HasSalOrCond;
    const OxygenUnit unit = OxygenUnitOf(s);
    // The pressure counts only for µmol/kg.
    if (Marked(saturationPercent) || Marked(T) || (hasSalinity && Marked(S)) ||
        (unit == OxygenUnit::UmolPerKg && Marked(P)))
        return kMissing;
    // 80 % of a solubility of 8 gives 6.4.
    return saturationPercent *
           OxygenSolubility(hasSalinity ? S : 34.5, T, airPressureMmHg, P, unit) / 100.0;
}

double OxygenConcentrationOf(const Session& s, int i, double saturationPercent) {
    if (i < 0 || i >= s.Store.Count())
        return kMissing;
    const MeasRecord& r = s.Store.RecordAt(i);
    const RefLine* line = CurrentSeriesLine(s);
    return OxygenConcentrationAt(s, saturationPercent, r.Salinity, r.Temperature, r.Pressure,
                                 line ? line->AirPressure : 760.0);
}

double OxygenConcentration(const Session& s, int i) {
    return OxygenConcentrationOf(s, i, s.Store.Oxygen(i));
}

DepthColumn DepthColumnFor(int depthType) {
    // Zero and negative types label pressure, and types above 3 a plain depth.
    if (depthType <= 0)
        return {"Press", "db", "Decibars"};
    switch (depthType) {
        case 1:
            return {"Depth(u)", "m", "Meters"};
        case 2:
            return {"Depth(d)", "m", "Meters"};
        case 3:
            return {"Depth(dp)", "m", "Meters"};
        default:
            return {"Depth", "m", "Meters"};
    }
}

}  // namespace vx
