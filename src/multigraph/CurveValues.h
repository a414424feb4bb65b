// The values the multigraph plots for one measurement, from the open file
// or from the records a live download is writing.
#pragma once

#include <array>
#include <cmath>

#include "data/Session.h"
#include "multigraph/CurveTable.h"

namespace vx {

// Per curve, in axis order; a missing value is kMissing.
using CurveValues = std::array<double, kCurveCount>;

// A value is drawn when it is above -900 (and a number).
inline bool IsPlottable(double v) {
    return std::isfinite(v) && v > -900;
}

struct ValueContext {
    DerivedFlags Flags;  // the channels the values come from
    OxygenSource Oxygen = OxygenSource::None;
    // While a download runs the store holds neither header flags nor series
    // lines: the values then use Flags as given, an air pressure of 760 mm Hg
    // and depth straight from pressure (no profile depths yet).
    bool Live = false;
    // The TEOS-10 curves (from the stored file only).
    bool Teos10 = false;
};

// The open file: its flags; values take the current series' air pressure.
ValueContext FileContext(const Session& s, bool teos10 = false);
// A live download of an instrument with these channel flags.
ValueContext LiveContext(const Session& s, int32_t channelFlags);

inline constexpr double kLiveAirPressure = 760.0;  // mm Hg

// Values derived from a missing input (density, concentration, depth) are
// missing as well, rather than a number computed from -999.
CurveValues CurveValuesAt(Session& s, int i, const ValueContext& ctx);

}  // namespace vx
