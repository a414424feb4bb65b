/*
 * Builds the CurveTable from the file's channel flags and the channel catalogue: each curve's
 * caption, decimals, availability and colour id. Both oxygen curves are available whenever
 * OxygenSourceOf finds a source. The TEOS-10 curves are available only with the teos10 option and
 * a Sigma0 quantity present.
 */
#include "multigraph/CurveTable.h"

#include "graphs/Quantity.h"

namespace vx {

ColourId CurveColourId(Curve c) {
    // The ids are listed in Curve order. The four TEOS-10 curves reuse the salinity, temperature,
    // SigT and sound velocity colours.
    static constexpr std::array<ColourId, kCurveCount> kIds = {
        ColourId::MultigraphPress, ColourId::MultigraphSal,    ColourId::MultigraphCond,
        ColourId::MultigraphTemp,  ColourId::MultigraphOxygen, ColourId::MultigraphOxMg,
        ColourId::MultigraphSigT,  ColourId::MultigraphSvel,   ColourId::MultigraphOpt1,
        ColourId::MultigraphOpt2,  ColourId::MultigraphSal,    ColourId::MultigraphTemp,
        ColourId::MultigraphSigT,  ColourId::MultigraphSvel};
    return kIds[CurveIndex(c)];
}

OxygenSource OxygenSourceOf(const DerivedFlags& f) {
    // Stored oxygen takes precedence; Optional1 is checked before Optional2.
    if (f.HasOxygen)
        return OxygenSource::Stored;
    if ((f.HasOptional1 || f.HasOptional1Typed) && Optional1IsOxygen(f))
        return OxygenSource::Optional1;
    if (f.HasOptional2 && Optional2IsOxygen(f))
        return OxygenSource::Optional2;
    return OxygenSource::None;
}

CurveTable MakeCurveTable(const DerivedFlags& f, const ChannelCatalogue& cat, bool teos10) {
    const QuantityPresence has = PresenceOf(f);
    const bool oxygen = OxygenSourceOf(f) != OxygenSource::None;
    // An empty catalogue heading falls back to the given caption.
    const auto shortOr = [](const ChannelInfo& e, const char* fallback) {
        return e.ShortHeading.empty() ? std::string(fallback) : e.ShortHeading;
    };
    const auto entry = [&cat](ChannelEntry e) -> const ChannelInfo& { return cat.Entry(e); };

    CurveTable t;
    const auto set = [&t](Curve c, std::string caption, int decimals, bool available) {
        t[CurveIndex(c)] = CurveInfo{std::move(caption), decimals, available, CurveColourId(c)};
    };
    set(Curve::Depth, "Depth(dp)", cat.Depth.Decimals, true);
    set(Curve::Salinity, "Sal.", entry(ChannelEntry::Salinity).Decimals, has[Quantity::Salinity]);
    set(Curve::Conductivity, "Cond.", entry(ChannelEntry::Conductivity).Decimals,
        has[Quantity::Conductivity]);
    set(Curve::Temperature, "Temp", entry(ChannelEntry::Temperature).Decimals,
        has[Quantity::Temperature]);
    set(Curve::OxygenSat, "Ox %", entry(ChannelEntry::Saturation).Decimals, oxygen);
    set(Curve::OxygenConc, cat.OxConcentration.ShortHeading, cat.OxConcentration.Decimals, oxygen);
    // The density entry depends on whether the file lacks salinity and conductivity.
    const ChannelInfo density = cat.DensityFor(!f.HasSalOrCond);
    set(Curve::Density, density.ShortHeading, density.Decimals, has[Quantity::Density]);
    set(Curve::SoundVel, "S. vel.", entry(ChannelEntry::SoundVel).Decimals,
        has[Quantity::SoundVel]);
    set(Curve::Optional1, shortOr(cat.Optional1, "Opt1"), cat.Optional1.Decimals,
        has[Quantity::Optional1]);
    set(Curve::Optional2, shortOr(cat.Optional2, "Opt2"), cat.Optional2.Decimals,
        has[Quantity::Optional2]);
    // All four TEOS-10 curves depend on the single Sigma0 presence; their decimals are fixed, 4
    // each and 7 for N².
    const bool teos = teos10 && has[Quantity::Sigma0];
    set(Curve::AbsoluteSalinity, "SA", 4, teos);
    set(Curve::ConservativeTemperature, "CT", 4, teos);
    set(Curve::Sigma0, "σ0", 4, teos);
    set(Curve::BuoyancyFrequency, "N²", 7, teos);
    return t;
}

}  // namespace vx
