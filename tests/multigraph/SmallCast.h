// A hand-made cast of 21 measurements: down from 0 to 10 dbar and up
// again, one dbar a step, with salinity, conductivity, temperature,
// oxygen and sound velocity; the whole cast selected (down-cast, deepest
// at record 10). Depth is pressure, so every point's depth is known.
#pragma once

#include "data/ChannelCatalogue.h"
#include "data/Session.h"

namespace vx::test {

struct SmallCast {
    static constexpr int kCount = 21;
    static constexpr int kDeepest = 10;

    Session s;
    ChannelCatalogue cat;
    SmallCast();
    double PressureAt(int i) const { return i <= kDeepest ? i : 2 * kDeepest - i; }
};

}  // namespace vx::test
