/*
 * Gives the value a graph plots for measurement i. The measured channels come straight from the
 * record or the store. Depth, density, oxygen concentrations and the TEOS-10 values are computed
 * through the session; the TEOS-10 values are computed for s.Store.CurrentSeries.
 */
#include "graphs/PointValues.h"

#include <limits>

#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

// A missing TEOS-10 value (the last N2 of a series above all) breaks the
// line instead of pulling it to the missing mark.
double Gap(double v) {
    // Present decides what counts as missing; a missing value becomes a quiet NaN.
    return Present(v) ? v : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double QuantityAt(Session& s, Quantity q, int i) {
    const MeasRecord& r = s.Store.RecordAt(i);
    switch (q) {
        case Quantity::Salinity:
            return r.Salinity;
        case Quantity::Conductivity:
            return r.Conductivity;
        case Quantity::Temperature:
            return r.Temperature;
        case Quantity::Depth:
            return MeasurementDepth(s, i);
        case Quantity::SoundVel:
            return r.SoundVel;
        case Quantity::Density:
            // Density is worked out from the record's own salinity, temperature and pressure.
            return MeasurementDensity(s, r.Salinity, r.Temperature, r.Pressure);
        case Quantity::OxygenSat:
            return s.Store.Oxygen(i);
        case Quantity::OxygenConc:
            return OxygenConcentration(s, i);
        case Quantity::Optional1:
            return s.Optional.Opt1(i);
        case Quantity::Optional2:
            return s.Optional.Opt2(i);
        case Quantity::Optional1Conc:
            // The optional channels are converted with the same concentration rule as oxygen,
            // using that channel's value in place of the oxygen saturation.
            return OxygenConcentrationOf(s, i, s.Optional.Opt1(i));
        case Quantity::Optional2Conc:
            return OxygenConcentrationOf(s, i, s.Optional.Opt2(i));
        case Quantity::AbsoluteSalinity:
        case Quantity::ConservativeTemperature:
        case Quantity::Sigma0: {
            // One call gives all the TEOS-10 values; the conditional picks SA for Absolute
            // Salinity, sigma0 for Sigma0 and CT otherwise.
            const Teos10Values v = MeasurementTeos10(s, i, s.Store.CurrentSeries);
            return Gap(q == Quantity::AbsoluteSalinity ? v.SA
                       : q == Quantity::Sigma0         ? v.Sigma0
                                                       : v.CT);
        }
        case Quantity::BuoyancyFrequency:
            return Gap(MeasurementBuoyancy(s, i, s.Store.CurrentSeries));
    }
    // Reached only for a value outside the enumerators; it returns the missing mark, not NaN.
    return kMissing;
}

}  // namespace vx
