/*
 * Axis-scaling arithmetic with no shared state. RoundHalfEven drives both rounding passes, and
 * both passes apply RaisedUpper. LiveValueBounds chains StepForSpan, FirstPassBounds and
 * SecondPassBounds.
 */
#include "graphs/AxisRules.h"

#include <algorithm>
#include <cmath>

namespace vx {

double RoundHalfEven(double x) {
    const double r = std::round(x);  // halves away from zero
    // A fraction of exactly 0.5 rounds x/2 and doubles it, which picks the even neighbour: 2.5 →
    // round(1.25)·2 = 2, 3.5 → round(1.75)·2 = 4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

AxisStep StepForSpan(double span) {
    if (span >= 5)
        return {1, "0"};
    return {0.1, "0.0"};
}

double RaisedUpper(double lower, double upper, double increment) {
    return std::max(upper, lower + 2 * increment);
}

AxisBounds FirstPassBounds(double lower, double upper, double increment) {
    if (!(increment > 0))
        return {lower, upper};
    // For lower 3.7 and increment 1, 3.20001 rounds to min 3. The 0.00001 tips an exact 3.0 (2.5
    // before it) to 3 rather than to the even 2.
    const double min = increment * RoundHalfEven((lower - increment / 2) / increment + 0.00001);
    return {min, RaisedUpper(lower, upper, increment)};
}

AxisBounds SecondPassBounds(double lower, double upper, double increment, double labelStep,
                            double axisPixels) {
    upper = RaisedUpper(lower, upper, increment);
    const double s = labelStep != 0 ? labelStep : increment;
    if (!(s > 0))
        return {lower, upper};
    AxisBounds b;
    // For upper 7.2 and step 1, 7.7 rounds to 8.
    b.Max = s * RoundHalfEven((upper + s / 2) / s);
    b.Min = s * RoundHalfEven((lower - s / 2) / s + 0.00001);
    if (axisPixels > 2)
        b.Max = std::max(b.Max, upper + 2 * (b.Max - b.Min) / (axisPixels - 2));
    return b;
}

AxisBounds LiveValueBounds(double low, double high, double axisPixels) {
    const double flat = StepForSpan(high - low).Increment;
    // A flat series at 10 has span 0 < 0.1, so it becomes 9.9..10.1 and is then stepped by 0.1.
    if (high - low < flat) {
        low -= flat;
        high += flat;
    }
    const AxisStep step = StepForSpan(high - low);
    const AxisBounds rough = FirstPassBounds(low, high, step.Increment);
    return SecondPassBounds(rough.Min, rough.Max, step.Increment, 0, axisPixels);
}

TimeUnit TimeUnitFor(double spanSeconds, double xStep) {
    // Checks run in order, so a fine xStep wins over the span. A span of 3600 s with xStep 1 gives
    // minutes.
    const double r = RoundHalfEven(spanSeconds);
    if (r < 600 && xStep < 60)
        return {"Seconds", 1};
    if (r <= 35999 && xStep < 3600)
        return {"Minutes", 60};
    if (r > 863999)
        return {"Days", 86400};
    return {"Hours", 3600};
}

DepthAxis DepthAxisFor(double minDepth, double maxDepth, bool fileDisplayed) {
    DepthAxis a;
    // The axis always reaches the surface: the minimum is never above 0.
    a.Bounds = {std::min(minDepth, 0.0), maxDepth};
    if (!fileDisplayed || maxDepth - minDepth >= 5) {
        a.Step = {1, "0"};
        return a;
    }
    a.Step = {0.1, "0.0"};
    // Depths 0..0.1 give an axis from 0 to 0.3.
    a.Bounds.Max = std::max(a.Bounds.Max, a.Bounds.Min + 0.3);
    return a;
}

}  // namespace vx
