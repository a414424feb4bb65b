// The quality flags on a graph: which flagged channels a charted quantity
// comes from, and the points of a chart whose flag is suspect or fail,
// marked over its line.
#pragma once

#include <cstdint>
#include <vector>

#include "graphs/Quantity.h"
#include "processing/SetQc.h"

namespace vx {

// What the graphs are given of the flags: the set's flags (none: nothing
// is marked) and whether flagged samples are left out.
struct GraphQc {
    const SetQc* Flags = nullptr;
    bool Hide = false;
    bool Hidden(int index) const { return Hide && Flags && Flags->Hidden(index); }
};

// The points of a chart with a suspect or fail flag, with their record
// indices.
struct FlaggedPoints {
    std::vector<double> X, Y;
    std::vector<uint8_t> Flags;
    std::vector<int> Records;
    std::size_t Size() const { return X.size(); }
    bool operator==(const FlaggedPoints&) const = default;
};

// The channels a quantity is computed from; it takes their worst flag.
const std::vector<QcChannel>& QcInputsOf(Quantity q);

// Adds the point (x, y) of record `index` when its flag is suspect or fail:
// the worst of the quantity's channels, with pressure's too when
// `byDepth` (the x of depth graphs).
void AddFlaggedPoint(FlaggedPoints& out, const SetQc& qc, Quantity q, bool byDepth, double x,
                     double y, int index);

}  // namespace vx
