/*
 * Computes the multigraph's vertical axis: its bounds, tick increment and decimals for a depth or
 * time base, its label text, and the manual zoom, pan and follow steps. On a time base the
 * positions are point indices, turned into seconds by the record interval. On a depth base they
 * are depths, with steps from DepthAxisFor or StepForSpan. Both the automatic and the zoomed axis
 * are widened to at least kMinimumIncrements increments.
 */
#include "multigraph/VerticalAxis.h"

#include <algorithm>
#include <cmath>

#include "text/ExportFormat.h"

namespace vx {
namespace {

int DecimalsOf(const AxisStep& step) {
    // Only the step format "0" means whole numbers; any other format gives one decimal.
    return step.Format == "0" ? 0 : 1;
}

}  // namespace

TimeUnitChoice MultigraphTimeUnit(double spanPoints, double stepSeconds) {
    // The same thresholds as the time graphs; the multigraph names its
    // units in lower case and writes a letter at 0.
    const TimeUnit u = TimeUnitFor(spanPoints * stepSeconds, stepSeconds);
    // Any unit other than seconds, minutes or hours from TimeUnitFor becomes days.
    if (u.Seconds == 1)
        return {'s', "seconds", 1};
    if (u.Seconds == 60)
        return {'m', "minutes", 60};
    if (u.Seconds == 3600)
        return {'h', "hours", 3600};
    return {'d', "days", 86400};
}

double TimeLabelIncrement(const TimeUnitChoice& unit, double stepSeconds) {
    // Example: hours with 60 s records give a label every 3600 / 60 = 60 points; a unit no longer
    // than the step, or no step, gives 1.
    if (stepSeconds > 0 && unit.Seconds > stepSeconds)
        return unit.Seconds / stepSeconds;
    return 1;
}

std::string VerticalLabel(double value, const VerticalLabelStyle& style) {
    std::string out;
    // On a time base the value is a point index: index 120 with 30 s records in minutes gives 120
    // × 30 / 60 = 60.
    if (style.Base == GraphBase::Time) {
        if (std::fabs(value) < 1e-9)
            return std::string("0 ") + style.Unit.Letter;
        AppendInteger(out, std::llround(value * style.StepSeconds / style.Unit.Seconds));
        return out;
    }
    // Values that round to zero at the shown decimals print as "0 " plus the depth unit; with 1
    // decimal, anything below 0.05 in magnitude.
    const double half = 0.5 * std::pow(10.0, -style.Decimals);
    if (std::fabs(value) < half)
        return "0 " + style.DepthUnit;
    AppendFixed(out, value, style.Decimals, style.Separator);
    return out;
}

AxisBounds VerticalExtent(GraphBase base, const std::optional<AxisBounds>& depths, int count) {
    if (base == GraphBase::Time)
        return {0, std::max(count - 1, 0) + 0.0};
    if (!depths)
        return {0, 0};
    return {std::min(depths->Min, 0.0), depths->Max};
}

AxisBounds WidenToIncrements(AxisBounds b, double increment) {
    // Only the maximum is raised, to Min plus kMinimumIncrements increments; the minimum never
    // moves.
    b.Max = std::max(b.Max, b.Min + kMinimumIncrements * increment);
    return b;
}

VerticalAxis AutoVerticalAxis(GraphBase base, const std::optional<AxisBounds>& depths, int count,
                              double timeIncrement) {
    VerticalAxis a;
    if (base == GraphBase::Time) {
        a.Increment = timeIncrement;
        a.Decimals = 0;
        a.Bounds = VerticalExtent(base, depths, count);
    } else {
        const DepthAxis d =
            depths ? DepthAxisFor(depths->Min, depths->Max, true) : DepthAxisFor(0, 0, true);
        a.Bounds = d.Bounds;
        a.Increment = d.Step.Increment;
        a.Decimals = DecimalsOf(d.Step);
    }
    a.Bounds = WidenToIncrements(a.Bounds, a.Increment);
    return a;
}

VerticalAxis ZoomVerticalAxis(const VerticalAxis& axis, double a, double b, GraphBase base,
                              const AxisBounds& extent) {
    VerticalAxis z = axis;
    z.Automatic = false;
    // The two ends may come in either order; on a depth base a new step is chosen for the zoomed
    // span, while a time base keeps its increment.
    double lo = std::min(a, b), hi = std::max(a, b);
    if (base == GraphBase::Depth) {
        const AxisStep step = StepForSpan(hi - lo);
        z.Increment = step.Increment;
        z.Decimals = DecimalsOf(step);
    }
    // Only the lower end is held to the extent; the upper end may lie past extent.Max.
    lo = std::max(lo, extent.Min);
    z.Bounds = WidenToIncrements({lo, std::max(hi, lo)}, z.Increment);
    return z;
}

VerticalAxis PanVerticalAxis(const VerticalAxis& axis, double delta, const AxisBounds& extent) {
    VerticalAxis p = axis;
    p.Automatic = false;
    const double size = axis.Bounds.Max - axis.Bounds.Min;
    double lo = axis.Bounds.Min + delta;
    // The window keeps its size; the minimum check comes last, so it wins when the window is
    // larger than the extent.
    if (lo + size > extent.Max)
        lo = extent.Max - size;
    if (lo < extent.Min)
        lo = extent.Min;
    p.Bounds = {lo, lo + size};
    return p;
}

// A manual axis is shifted just far enough for y to sit on its nearer end, keeping its size; an
// automatic axis, or a y already inside, is returned unchanged.
VerticalAxis FollowPoint(const VerticalAxis& axis, double y) {
    if (axis.Automatic)
        return axis;
    VerticalAxis f = axis;
    const double size = axis.Bounds.Max - axis.Bounds.Min;
    if (y < axis.Bounds.Min)
        f.Bounds = {y, y + size};
    else if (y > axis.Bounds.Max)
        f.Bounds = {y - size, y};
    return f;
}

}  // namespace vx
