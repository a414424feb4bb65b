// What the two stacked charts of the graph page show for a graph mode and
// kind: the channel of each chart (or none), its title, value-axis step and
// range, and the shared x axis. The chart widget draws what the plan says.
#pragma once

#include <optional>
#include <string>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/AxisRules.h"
#include "graphs/GraphState.h"
#include "graphs/Isopycnals.h"
#include "graphs/Quantity.h"
#include "graphs/RangeValues.h"

namespace vx {

struct ValueChartPlan {
    // Nothing: the chart is hidden (no axes, titles or line).
    std::optional<Quantity> Shows;
    std::string Title;
    AxisStep Step{0.1, "0.0"};
    bool Inverted = false;  // depth grows downwards
    MinMax Range;           // (lower, upper) handed to the axis rounding

    bool Visible() const { return Shows.has_value(); }
};

struct XAxisPlan {
    // Time mode: the time unit's name, set once the points are known.
    std::string Title;
    // Time mode: automatic from 0; depth and T-S mode: Bounds.
    bool Automatic = true;
    AxisBounds Bounds;
    AxisStep Step{1, "0"};
    // Seconds per measurement in time mode, a salinity step in T-S mode, 1
    // in depth mode.
    double XStep = 1;
    // Depth mode: "Down-cast selected" or "Up-cast selected".
    std::string CastLabel;
};

struct GraphPlan {
    ChartMode Mode = ChartMode::Time;
    ValueChartPlan Upper, Lower;
    XAxisPlan X;
    bool UpperFillsPage = false;  // the T-S diagram has one chart of full height
    bool PanBothWays = false;     // T-S: scrolling also moves the value axis
    bool AscendingX = false;      // time graphs keep x in ascending order
    // T-S diagram: the density its isopycnals show.
    std::optional<DensityScale> Isopycnals;
    // The CT-SA diagram: its axes follow the points, not the scaling (as
    // do the value axes of the TEOS-10 quantities everywhere).
    bool RangesFromPoints = false;
};

// The channels of the upper and lower chart for a mode and kind, by the
// channels the file has (nothing: hidden).
struct ChartChoice {
    std::optional<Quantity> Upper, Lower;
    bool operator==(const ChartChoice&) const = default;
};
ChartChoice ChooseCharts(const GraphState& state, const DerivedFlags& f);

// The plan for the session's file and selection, with the given range values.
GraphPlan PlanGraph(const GraphState& state, const Session& s, const ChannelCatalogue& cat,
                    const RangeValues& ranges);

}  // namespace vx
