/*
 * Turns the store's derived flags into a per-quantity presence table, which the scaling dialog
 * uses to enable or empty its rows. PresenceOf writes one entry per quantity through a setter
 * lambda indexed by IndexOf. Depth is marked present whatever the flags say. The two oxygen
 * helpers decide whether an optional channel also gets a concentration quantity.
 */
#include "graphs/Quantity.h"

namespace vx {

bool Optional1IsOxygen(const DerivedFlags& f) {
    return f.Opt1IsOptOx || f.Opt1IsRinko;
}

bool Optional2IsOxygen(const DerivedFlags& f) {
    return f.Opt2IsOptOx || f.Opt2IsRinko;
}

QuantityPresence PresenceOf(const DerivedFlags& f) {
    QuantityPresence p;
    const auto set = [&p](Quantity q, bool on) { p.Has[IndexOf(q)] = on; };
    set(Quantity::Salinity, f.HasSalOrCond);
    set(Quantity::Conductivity, f.HasSalOrCond);
    set(Quantity::Temperature, f.HasTemperature);
    set(Quantity::Depth, true);
    set(Quantity::SoundVel, f.HasSoundVel);
    set(Quantity::Density, f.DensityComputable);
    set(Quantity::OxygenSat, f.HasOxygen);
    set(Quantity::OxygenConc, f.HasOxygen);
    // Either flag makes optional channel 1 present. Its concentration then needs both this
    // presence and an oxygen sensor on the channel.
    const bool opt1 = f.HasOptional1 || f.HasOptional1Typed;
    set(Quantity::Optional1, opt1);
    set(Quantity::Optional2, f.HasOptional2);
    set(Quantity::Optional1Conc, opt1 && Optional1IsOxygen(f));
    set(Quantity::Optional2Conc, f.HasOptional2 && Optional2IsOxygen(f));
    // As the list's TEOS-10 columns: temperature and a computable density.
    const bool teos10 = f.DensityComputable && f.HasTemperature;
    for (Quantity q : {Quantity::AbsoluteSalinity, Quantity::ConservativeTemperature,
                       Quantity::Sigma0, Quantity::BuoyancyFrequency})
        set(q, teos10);
    return p;
}

}  // namespace vx
