// The axis rules of the graph charts as pure functions: value-axis
// rounding, the time units of the time axis and the depth axis bounds.
#pragma once

#include <string>

namespace vx {

// Nearest integer, halves to the even neighbour (whatever the floating-point
// rounding mode).
double RoundHalfEven(double x);

struct AxisStep {
    double Increment = 1;
    std::string Format = "0";  // "0" or "0.0"
    bool operator==(const AxisStep&) const = default;
};

// Increment 1 with "0" from a span of 5 on, else 0.1 with "0.0".
AxisStep StepForSpan(double span);

struct AxisBounds {
    double Min = 0;
    double Max = 0;
    bool operator==(const AxisBounds&) const = default;
};

// The value axis of a chart is rounded in two drawing passes. The builder's
// (lower, upper) first has upper raised to at least lower + 2 increments.
double RaisedUpper(double lower, double upper, double increment);
// First pass: the minimum goes down to a multiple of the increment, the
// maximum is the (raised) upper value.
AxisBounds FirstPassBounds(double lower, double upper, double increment);
// Second pass, with the label step the axis computed for its size (0: the
// increment is taken) and the axis length in pixels: both ends go to
// multiples of the label step, and the maximum keeps at least two pixels'
// worth of room above the upper value. A length of 2 pixels or less leaves
// out that room (no axis to measure yet).
AxisBounds SecondPassBounds(double lower, double upper, double increment, double labelStep,
                            double axisPixels);

// The value axis of the live graph over the values from `low` to `high`:
// the increment of StepForSpan and both passes (label step 0). A range
// shorter than one increment, a flat series above all, first gets one
// increment of room on either side, so that it does not lie on the axis's
// edge.
AxisBounds LiveValueBounds(double low, double high, double axisPixels);

// The unit of the time axis for an x span (seconds) and the seconds per
// measurement: its name (the x-axis title) and its length in seconds; labels
// show the time divided by it as whole numbers.
struct TimeUnit {
    std::string Name;
    double Seconds = 1;
    bool operator==(const TimeUnit&) const = default;
};
TimeUnit TimeUnitFor(double spanSeconds, double xStep);

// The x axis of the depth graphs from the depth range: it starts at 0 or
// above the surface, ends at the maximum depth; below a span of 5 (and with
// a file open) it steps by 0.1 and is at least 0.3 long.
struct DepthAxis {
    AxisBounds Bounds;
    AxisStep Step;
    bool operator==(const DepthAxis&) const = default;
};
DepthAxis DepthAxisFor(double minDepth, double maxDepth, bool fileDisplayed);

}  // namespace vx
