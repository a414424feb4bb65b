// The parts of the selected series' cast over the graph drawn: on a time
// graph the time span of the soak, the down-cast, the up-cast and each
// loop; on a depth graph the depths of the cast shown, of the soak and of
// each loop of the down-cast. And the legend lines that name them in their
// colours and, on depth graphs, the cast's layers.
#pragma once

#include <string>
#include <vector>

#include "data/Session.h"
#include "graphs/ChartPlan.h"
#include "processing/CastFile.h"

namespace vx {

enum class CastMarkKind { Soak, Down, Up, Loop };

// A span of the x axis, in the graph's own units.
struct CastMark {
    CastMarkKind Kind = CastMarkKind::Soak;
    double From = 0, To = 0;
    bool operator==(const CastMark&) const = default;
};

struct CastView {
    std::vector<CastMark> Marks;  // the parts first, the loops last
    std::vector<std::string> Legend;
};

// The colour each part is marked in, in words for the legend.
const char* CastMarkColourName(CastMarkKind kind);

// `plan` is that of the graph drawn; `kept` the file's NAME.CST (the
// boundaries the user set and the minimum descent rate). Nothing for a
// graph that was not drawn.
CastView CastViewOf(Session& s, const GraphPlan& plan, const CastFile& kept);

}  // namespace vx
