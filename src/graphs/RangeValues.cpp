/*
 * Computes the range values the graphs scale to. DefaultRanges builds fixed ranges.
 * AutomaticRanges starts from them and overwrites each of the twelve scaled quantities whose
 * selection statistics are present. RefreshScaling recomputes them only in automatic mode, so the
 * TEOS-10 entries always keep their defaults here.
 */
#include "graphs/RangeValues.h"

#include "seawater/SeriesEquations.h"

namespace vx {

bool FileDisplayed(const Session& s) {
    return s.Store.Loaded && s.Store.Count() > 0;
}

RangeValues DefaultRanges(const Session& s) {
    RangeValues r;
    r[Quantity::Salinity] = {32, 36};
    r[Quantity::Conductivity] = {32, 36};
    r[Quantity::Temperature] = {4, 12};
    r[Quantity::Depth] = {0, 500};
    r[Quantity::SoundVel] = {1400, 1600};
    r[Quantity::Density] = {23, 27};
    r[Quantity::OxygenSat] = {70, 110};
    // The oxygen concentration default depends on the session's oxygen unit, so the defaults can
    // differ between sessions. A solubility of 10, for example, gives a range of 9 to 10.
    const double solubility = OxygenSolubility(33, 4, 760, 0, OxygenUnitOf(s));
    r[Quantity::OxygenConc] = {0.9 * solubility, solubility};
    const DerivedFlags& f = s.Store.Flags();
    // The lambda copies r[Quantity::OxygenSat] and r[Quantity::OxygenConc], so it must run after
    // both are set.
    const auto optional = [&r](bool oxygen, Quantity value, Quantity concentration) {
        r[value] = oxygen ? r[Quantity::OxygenSat] : MinMax{10, 25};
        r[concentration] = oxygen ? r[Quantity::OxygenConc] : MinMax{0, 0};
    };
    optional(Optional1IsOxygen(f), Quantity::Optional1, Quantity::Optional1Conc);
    optional(Optional2IsOxygen(f), Quantity::Optional2, Quantity::Optional2Conc);
    r[Quantity::AbsoluteSalinity] = {32.2, 36.2};
    r[Quantity::ConservativeTemperature] = {4, 12};
    r[Quantity::Sigma0] = {23, 27};
    r[Quantity::BuoyancyFrequency] = {0, 0.0001};
    return r;
}

RangeValues AutomaticRanges(const Session& s) {
    RangeValues r = DefaultRanges(s);
    // Without a displayed file the statistics are ignored, even where they are marked present.
    if (!FileDisplayed(s))
        return r;
    const SelectionStats& st = s.Sel.Stats;
    const auto take = [&r](Quantity q, const ValueRange& v) {
        // A quantity without statistics keeps its default instead of taking the statistics' unset
        // Min and Max.
        if (v.Present)
            r[q] = {v.Min, v.Max};
    };
    take(Quantity::Salinity, st.Salinity);
    take(Quantity::Conductivity, st.Conductivity);
    take(Quantity::Temperature, st.Temperature);
    take(Quantity::Depth, st.Depth);
    take(Quantity::SoundVel, st.SoundVel);
    take(Quantity::Density, st.Density);
    take(Quantity::OxygenSat, st.OxygenSat);
    take(Quantity::OxygenConc, st.OxygenConc);
    take(Quantity::Optional1, st.Optional1);
    take(Quantity::Optional2, st.Optional2);
    take(Quantity::Optional1Conc, st.Optional1Conc);
    take(Quantity::Optional2Conc, st.Optional2Conc);
    return r;
}

void RefreshScaling(Scaling& scaling, const Session& s) {
    // Manual values are left as typed; only the automatic mode follows a changed selection.
    if (!scaling.Manual)
        scaling.Values = AutomaticRanges(s);
}

}  // namespace vx
