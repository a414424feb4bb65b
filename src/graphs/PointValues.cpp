#include "graphs/PointValues.h"

#include "seawater/SeriesEquations.h"

namespace vx {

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
            return OxygenConcentrationOf(s, i, s.Optional.Opt1(i));
        case Quantity::Optional2Conc:
            return OxygenConcentrationOf(s, i, s.Optional.Opt2(i));
    }
    return kMissing;
}

}  // namespace vx
