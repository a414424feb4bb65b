/*
 * Computes the value of every curve at one record; a curve whose channels are absent stays
 * kMissing. A ValueContext chooses the route. FileContext takes the store's flags and uses the
 * session's measurement helpers. LiveContext builds flags from a download's channel flags and
 * computes concentration, density and depth directly from the raw record, using substitute
 * salinities where none exists. CurveValuesAt reads the record once and fills only the curves the
 * flags allow.
 */
#include "multigraph/CurveValues.h"

#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

// Stands in for the salinity of files without salinity and conductivity,
// as the concentration of the list does.
constexpr double kConcentrationSalinity = 34.5;
// The reference salinity of a series that has none.
constexpr double kReferenceSalinity = 35.0;

double Saturation(Session& s, int i, OxygenSource src) {
    switch (src) {
        case OxygenSource::Stored:
            return s.Store.Oxygen(i);
        case OxygenSource::Optional1:
            return s.Optional.Opt1(i);
        case OxygenSource::Optional2:
            return s.Optional.Opt2(i);
        case OxygenSource::None:
            break;
    }
    // With no oxygen source the saturation is missing.
    return kMissing;
}

double Concentration(Session& s, int i, const ValueContext& ctx, const MeasRecord& r,
                     double saturation) {
    const bool hasSal = ctx.Flags.HasSalOrCond;
    // Any missing input makes the concentration missing; salinity counts as an input only when the
    // file has salinity or conductivity.
    if (!IsPlottable(saturation) || !IsPlottable(r.Temperature) || !IsPlottable(r.Pressure) ||
        (hasSal && !IsPlottable(r.Salinity)))
        return kMissing;
    if (!ctx.Live)
        return OxygenConcentrationOf(s, i, saturation);
    const double S = hasSal ? r.Salinity : kConcentrationSalinity;
    // Saturation is a percent, so the solubility at those conditions is scaled by saturation /
    // 100.
    return saturation *
           OxygenSolubility(S, r.Temperature, kLiveAirPressure, r.Pressure, OxygenUnitOf(s)) /
           100.0;
}

double Density(const Session& s, const ValueContext& ctx, const MeasRecord& r) {
    const bool hasSal = ctx.Flags.HasSalOrCond;
    // Pressure is required only by the in-situ density formula.
    const bool inSitu = DensityFormulaOf(s) == DensityFormula::InSitu;
    if (!IsPlottable(r.Temperature) || (hasSal && !IsPlottable(r.Salinity)) ||
        (inSitu && !IsPlottable(r.Pressure)))
        return kMissing;
    if (!ctx.Live)
        return MeasurementDensity(s, r.Salinity, r.Temperature, r.Pressure);
    // The store's flags still describe the file opened before the download.
    const double S = hasSal ? r.Salinity : kReferenceSalinity;
    return DensityAnomaly(S, r.Temperature, r.Pressure, DensityFormulaOf(s));
}

double Depth(Session& s, int i, const ValueContext& ctx, const MeasRecord& r) {
    if (!IsPlottable(r.Pressure))
        return kMissing;
    if (!ctx.Live)
        return MeasurementDepth(s, i);
    // A live record without salinity uses 35 for the depth computation.
    const double S = ctx.Flags.HasSalOrCond ? r.Salinity : kReferenceSalinity;
    return DepthOrPressure(s, S, r.Temperature, r.Pressure);
}

}  // namespace

ValueContext FileContext(const Session& s, bool teos10) {
    ValueContext c;
    c.Teos10 = teos10;
    c.Flags = s.Store.Flags();
    c.Oxygen = OxygenSourceOf(c.Flags);
    return c;
}

ValueContext LiveContext(const Session& s, int32_t channelFlags) {
    ValueContext c;
    // Only the ChannelPresence part of Flags is set from the download; DensityComputable is set on
    // the next line and the rest keep their defaults.
    static_cast<ChannelPresence&>(c.Flags) = PresenceFromFlags(channelFlags);
    c.Flags.DensityComputable = c.Flags.HasSalOrCond || s.Settings.ShowCalcdensity;
    c.Oxygen = OxygenSourceOf(c.Flags);
    c.Live = true;
    return c;
}

CurveValues CurveValuesAt(Session& s, int i, const ValueContext& ctx) {
    CurveValues v;
    v.fill(kMissing);
    // An index outside the store gives all curves missing.
    if (i < 0 || i >= s.Store.Count())
        return v;
    const MeasRecord& r = s.Store.RecordAt(i);
    const DerivedFlags& f = ctx.Flags;
    const auto set = [&v](Curve c, double value) { v[CurveIndex(c)] = value; };
    set(Curve::Depth, Depth(s, i, ctx, r));
    if (f.HasSalOrCond) {
        set(Curve::Salinity, r.Salinity);
        set(Curve::Conductivity, r.Conductivity);
    }
    if (f.HasTemperature)
        set(Curve::Temperature, r.Temperature);
    if (ctx.Oxygen != OxygenSource::None) {
        const double saturation = Saturation(s, i, ctx.Oxygen);
        set(Curve::OxygenSat, saturation);
        set(Curve::OxygenConc, Concentration(s, i, ctx, r, saturation));
    }
    if (f.DensityComputable)
        set(Curve::Density, Density(s, ctx, r));
    if (f.HasSoundVel)
        set(Curve::SoundVel, r.SoundVel);
    if (f.HasOptional1 || f.HasOptional1Typed)
        set(Curve::Optional1, s.Optional.Opt1(i));
    if (f.HasOptional2)
        set(Curve::Optional2, s.Optional.Opt2(i));
    // TEOS-10 values are computed only for file data, never live, and need density to be
    // computable and temperature present.
    if (ctx.Teos10 && !ctx.Live && f.DensityComputable && f.HasTemperature) {
        const Teos10Values t = MeasurementTeos10(s, i, s.Store.CurrentSeries);
        set(Curve::AbsoluteSalinity, t.SA);
        set(Curve::ConservativeTemperature, t.CT);
        set(Curve::Sigma0, t.Sigma0);
        set(Curve::BuoyancyFrequency, MeasurementBuoyancy(s, i, s.Store.CurrentSeries));
    }
    return v;
}

}  // namespace vx
