// The quantities a graph can show and the scaling ranges are kept for, and
// which of them the open file has.
#pragma once

#include <array>
#include <cstddef>

#include "data/MeasStore.h"

namespace vx {

// In the order of the scaling ranges; the numbers index arrays.
enum class Quantity : int {
    Salinity,
    Conductivity,
    Temperature,
    Depth,  // depth or pressure by the depth type (air pressure for some instruments)
    SoundVel,
    Density,
    OxygenSat,
    OxygenConc,
    Optional1,
    Optional2,
    Optional1Conc,
    Optional2Conc,
    // TEOS-10, beside the others: the scaling dialog keeps no ranges for
    // them, their charts follow their points.
    AbsoluteSalinity,
    ConservativeTemperature,
    Sigma0,
    BuoyancyFrequency,
};
inline constexpr std::size_t kQuantityCount = 16;
// The quantities of the scaling dialog, the first ones.
inline constexpr std::size_t kScaledQuantityCount = 12;

inline constexpr std::size_t IndexOf(Quantity q) {
    return static_cast<std::size_t>(q);
}

inline constexpr bool IsTeos10(Quantity q) {
    return IndexOf(q) >= kScaledQuantityCount;
}

// Salinity and conductivity complete each other when a file is opened, so
// either one recorded gives both.
struct QuantityPresence {
    std::array<bool, kQuantityCount> Has{};
    bool operator[](Quantity q) const { return Has[IndexOf(q)]; }
};
QuantityPresence PresenceOf(const DerivedFlags& f);

// Optional channel 1 or 2 records oxygen saturation (optical or RINKO
// sensor), so it has a concentration.
bool Optional1IsOxygen(const DerivedFlags& f);
bool Optional2IsOxygen(const DerivedFlags& f);

}  // namespace vx
