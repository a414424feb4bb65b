// The curves of the multigraph in axis order: their tick box captions, the
// decimals of their value fields, their colours, and which of them the
// file's channels allow.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "data/ChannelCatalogue.h"
#include "data/MeasStore.h"
#include "graphs/ColourSettings.h"

namespace vx {

// In axis order; the numbers index arrays.
enum class Curve : int {
    Depth,
    Salinity,
    Conductivity,
    Temperature,
    OxygenSat,
    OxygenConc,
    Density,
    SoundVel,
    Optional1,
    Optional2,
    // TEOS-10, with the TEOS-10 option.
    AbsoluteSalinity,
    ConservativeTemperature,
    Sigma0,
    BuoyancyFrequency,
};
inline constexpr std::size_t kCurveCount = 14;

inline constexpr bool IsTeos10(Curve c) {
    return c >= Curve::AbsoluteSalinity;
}

inline constexpr std::size_t CurveIndex(Curve c) {
    return static_cast<std::size_t>(c);
}
inline constexpr Curve CurveAt(std::size_t k) {
    return static_cast<Curve>(k);
}

// Where oxygen saturation comes from: the stored oxygen, else an optional
// channel that records it (optical or RINKO sensor).
enum class OxygenSource { None, Stored, Optional1, Optional2 };
OxygenSource OxygenSourceOf(const DerivedFlags& f);

// The colour setting each curve is drawn in; the TEOS-10 curves take a
// darker shade of their EOS-80 relative's (kTeos10Shade).
ColourId CurveColourId(Curve c);
inline constexpr int kTeos10Shade = 170;  // QColor::darker

struct CurveInfo {
    std::string Caption;  // of the tick box
    int Decimals = 2;     // of the value field
    bool Available = false;
    ColourId Colour = ColourId::MultigraphPress;
};
using CurveTable = std::array<CurveInfo, kCurveCount>;

// The depth curve is always available (its tick box is always on); the
// TEOS-10 curves only with `teos10`.
CurveTable MakeCurveTable(const DerivedFlags& f, const ChannelCatalogue& cat, bool teos10 = false);

}  // namespace vx
