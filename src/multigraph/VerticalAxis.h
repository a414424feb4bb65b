// The vertical axis of the multigraph: depth or point index, its time unit
// and labels, and the rules of its automatic range, zoom, pan and of a
// live point that falls outside a fixed range.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graphs/AxisRules.h"
#include "multigraph/CurvePoints.h"

namespace vx {

struct TimeUnitChoice {
    char Letter = 's';
    std::string Name = "seconds";
    double Seconds = 1;
    bool operator==(const TimeUnitChoice&) const = default;
};

// From the axis span in points times the seconds per point.
TimeUnitChoice MultigraphTimeUnit(double spanPoints, double stepSeconds);
// Points between two labels: the unit in points when it is longer than a
// step, else 1.
double TimeLabelIncrement(const TimeUnitChoice& unit, double stepSeconds);

struct VerticalLabelStyle {
    GraphBase Base = GraphBase::Depth;
    int Decimals = 0;             // depth: "0" or "0.0"
    std::string DepthUnit = "m";  // of the 0 label
    TimeUnitChoice Unit;          // time base
    double StepSeconds = 1;       // time base
    char Separator = '.';
};
// Depth as it is with the axis decimals; a point index as its time in the
// unit, rounded. The label at 0 carries the unit: "0 m", "0 s".
std::string VerticalLabel(double value, const VerticalLabelStyle& style);

struct VerticalAxis {
    bool Automatic = true;
    AxisBounds Bounds{0, 3};
    double Increment = 1;
    int Decimals = 0;
    bool operator==(const VerticalAxis&) const = default;
};

inline constexpr int kMinimumIncrements = 3;

// Where pans may go: from the smaller of the data minimum and 0 to the
// data maximum; in time base from 0 to the last point.
AxisBounds VerticalExtent(GraphBase base, const std::optional<AxisBounds>& depths, int count);

// The automatic range. Depth: from the smaller of the minimum depth and 0
// to the maximum depth, by 1 from a span of 5, else by 0.1 and at least
// 0.3 long. Time: from point 0 to the last point by the label increment.
// Both hold at least 3 increments.
VerticalAxis AutoVerticalAxis(GraphBase base, const std::optional<AxisBounds>& depths, int count,
                              double timeIncrement);
// The upper bound raised to hold at least 3 increments.
AxisBounds WidenToIncrements(AxisBounds b, double increment);

// Zoom to a to b: depth labels by the zoomed span; the range starts no
// higher than the data and holds at least 3 increments.
VerticalAxis ZoomVerticalAxis(const VerticalAxis& axis, double a, double b, GraphBase base,
                              const AxisBounds& extent);
// Pan by delta, kept inside the extent.
VerticalAxis PanVerticalAxis(const VerticalAxis& axis, double delta, const AxisBounds& extent);
// A fixed range moves, keeping its size, to take in a new point y: a point
// above it starts the range, a point below it ends it.
VerticalAxis FollowPoint(const VerticalAxis& axis, double y);

}  // namespace vx
