// The value range of every quantity the graphs scale to: the minimum and
// maximum over the selected range (automatic scaling), or the values typed
// into the scaling dialog (manual scaling), with fixed defaults while no
// file is displayed.
#pragma once

#include <array>

#include "data/Session.h"
#include "graphs/Quantity.h"

namespace vx {

struct MinMax {
    double Min = 0;
    double Max = 0;
    bool operator==(const MinMax&) const = default;
};

struct RangeValues {
    std::array<MinMax, kQuantityCount> Of{};
    MinMax& operator[](Quantity q) { return Of[IndexOf(q)]; }
    const MinMax& operator[](Quantity q) const { return Of[IndexOf(q)]; }
    bool operator==(const RangeValues&) const = default;
};

// The ranges without a file. An optional channel that records oxygen
// saturation takes the oxygen ranges, its concentration the oxygen
// concentration ranges; other optional channels 10 to 25 with concentration
// 0 to 0. The oxygen concentration runs from 90 % to 100 % of the
// solubility at S 33, T 4, 760 mm Hg and the surface, in the session's unit.
RangeValues DefaultRanges(const Session& s);

// The store holds measurements to show.
bool FileDisplayed(const Session& s);

// The minimum and maximum of the selection's statistics (as last computed)
// for every quantity the file has; the defaults for the others, and for all
// when no file is displayed.
RangeValues AutomaticRanges(const Session& s);

// The scaling in force: the mode lives for the run of the program and is
// not stored.
struct Scaling {
    bool Manual = false;
    RangeValues Values;
};

// After the selection or the data changed: automatic scaling follows the
// statistics, manual scaling keeps its values.
void RefreshScaling(Scaling& scaling, const Session& s);

}  // namespace vx
