// The graph builders: the points of the upper and lower chart for the
// selected range of the session's file, by the plan of the graph mode and
// kind.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/CastWalk.h"
#include "graphs/ChartPlan.h"
#include "graphs/QcPoints.h"

namespace vx {

struct PointSeries {
    std::vector<double> X, Y;
    std::size_t Size() const { return X.size(); }
};

enum class GraphOutcome {
    Drawn,
    NoFile,          // nothing to draw: empty charts with their titles
    OneMeasurement,  // the page goes back to the list with kOneMeasurementSelected
};

struct Graph {
    GraphOutcome Outcome = GraphOutcome::NoFile;
    GraphPlan Plan;
    // Both charts share the x values; a hidden chart has no points.
    PointSeries Upper, Lower;
    // The points of each chart whose flag is suspect or fail.
    FlaggedPoints UpperFlagged, LowerFlagged;
    // T-S diagram: the standard depths passed, at indices of Upper.
    std::vector<StdDepthMark> Marks;
    // The file has none of the graph's channels (both charts hidden): what
    // the page says instead ("" otherwise).
    std::string Note;
};

// Time graphs: every selected measurement at x = (its number - the first
// selected number) x seconds per measurement. Depth graphs: the cast's
// measurements in depth order at x = depth. T-S diagram: the same points at
// x = salinity, y = temperature, with the standard depths passed. With
// `qc` the flagged points are marked, or left out when it hides them.
Graph BuildGraph(Session& s, const ChannelCatalogue& cat, const GraphState& state,
                 const RangeValues& ranges, const std::array<int, kStdDepthCount>& stdDepths,
                 const GraphQc& qc = {});

}  // namespace vx
