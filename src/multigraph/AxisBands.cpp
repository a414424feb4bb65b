/*
 * Lays out the channel axes above the plot and works out their ranges and label steps. PlaceAxes
 * and TopMargin both use the band height from AxisBandHeight. NearerEnd picks which end of an axis
 * a drag moves, and DragAxisEnd moves it within clamps. ChannelIncrement gives the base step that
 * WidenAroundMiddle, LabelStep and EndLabelledAxis build on. FullWidthRange stretches a segment's
 * range over the whole plot width. Every function is pure and keeps no state between calls.
 */
#include "multigraph/AxisBands.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace vx {
namespace {

constexpr double kMinSpanGap = 5;  // percent between the ends of a dragged axis
constexpr double kMaxStart = 95;

}  // namespace

int AxisBandHeight(int fontHeight, int penWidth, int tickLength) {
    // The band is the font, the pen and the tick, plus a fixed 6 pixels of padding.
    return fontHeight + penWidth + tickLength + 6;
}

std::vector<AxisPlace> PlaceAxes(const std::vector<AxisSpan>& wideSpans, bool wide, bool allGrids,
                                 int band) {
    const int n = static_cast<int>(wideSpans.size());
    std::vector<AxisPlace> places(wideSpans.size());
    for (int k = 0; k < n; ++k) {
        AxisPlace& p = places[static_cast<std::size_t>(k)];
        if (wide) {
            p.Span = wideSpans[static_cast<std::size_t>(k)];
            p.Offset = k * band;
            p.Grid = k == 0 || allGrids;
        } else {
            // With n = 3, axis 1 takes 33.33 to 66.67 percent; the Offset then alternates 0, band,
            // 0, so neighbouring axes sit in different bands.
            p.Span = {k * 100.0 / n, (k + 1) * 100.0 / n};
            p.Offset = (k % 2) * band;
            p.Grid = true;
        }
    }
    return places;
}

int TopMargin(int visible, bool wide, int band, int chartHeight) {
    const int bands = wide ? visible : std::min(visible, 2);
    // A chart 600 pixels high gives lround(6) = 6 pixels; a chart 100 pixels high gives 1, which
    // is raised to 2.
    const int extra = std::max(2, static_cast<int>(std::lround(chartHeight / 100.0)));
    return bands * band + extra;
}

AxisEnd NearerEnd(const AxisSpan& span, double percent) {
    // A percent exactly midway between the ends picks Start.
    return std::fabs(percent - span.Start) <= std::fabs(percent - span.End) ? AxisEnd::Start
                                                                            : AxisEnd::End;
}

AxisSpan DragAxisEnd(AxisSpan span, AxisEnd end, double percent) {
    percent = std::clamp(percent, 0.0, 100.0);
    // Example: on span {20, 60}, dragging the start to 58 gives min(58, 95, 55) = 55; on span {0,
    // 40}, dragging the end to 3 gives max(3, 5, 5) = 5.
    if (end == AxisEnd::Start)
        span.Start = std::max(0.0, std::min({percent, kMaxStart, span.End - kMinSpanGap}));
    else
        span.End = std::min(100.0, std::max({percent, kMinSpanGap, span.Start + kMinSpanGap}));
    return span;
}

double ChannelIncrement(Curve c, double span) {
    if (c == Curve::Depth)
        return StepForSpan(span).Increment;
    // N2 spans 1e-4 1/s2 and less: a power of ten about a tenth of the span.
    if (c == Curve::BuoyancyFrequency)
        return span > 0 ? std::pow(10.0, std::floor(std::log10(span)) - 1) : 1e-6;
    return 0.1;
}

int LabelSeparation(Curve c) {
    return c == Curve::SoundVel ? 20 : 50;
}

int ChannelLabelDecimals(Curve c, double step) {
    int decimals = 0;
    if (step > 0 && step < 1)
        decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    if (c == Curve::Conductivity)
        decimals = std::max(decimals, 1);
    return decimals;
}

AxisBounds WidenAroundMiddle(AxisBounds data, double increment) {
    // Data that already spans 3 increments, or an increment that is not positive (NaN included),
    // comes back unchanged.
    if (!(increment > 0) || data.Max - data.Min >= 3 * increment)
        return data;
    // Example: data {10.2, 10.4} with increment 0.5 gives a middle of 0.5 * round(20.6) = 10.5 and
    // bounds {9.5, 11.0005}. The extra 0.001 keeps the tick at 11 inside the range.
    const double middle = increment * std::round((data.Min + data.Max) / 2 / increment);
    return {std::min(data.Min, middle - 2 * increment),
            std::max(data.Max, middle + 1.001 * increment)};
}

AxisBounds FullWidthRange(AxisBounds segment, AxisSpan span) {
    const double s = span.Start / 100, e = span.End / 100;
    // A span whose end is not past its start (an empty or reversed span) returns the segment
    // unchanged.
    if (!(e > s))
        return segment;
    // Example: segment {10, 20} on span {25, 75} gives a perWidth of 20, so the range is {5, 25}.
    const double perWidth = (segment.Max - segment.Min) / (e - s);
    return {segment.Min - s * perWidth, segment.Max + (1 - e) * perWidth};
}

double LabelStep(double span, double increment, int maxLabels) {
    if (!(increment > 0))
        return 1;
    // Example: span 10, increment 0.1 and 8 labels give wanted 1.25 and multiple 12.5. With
    // magnitude 10, the first m to reach 12.5 is 2, so the step is 20 * 0.1 = 2.
    const double wanted = span / std::max(maxLabels, 1);
    if (!(wanted > increment))
        return increment;
    const double multiple = wanted / increment;
    const double magnitude = std::pow(10.0, std::floor(std::log10(multiple)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= multiple * (1 - 1e-9))
            return m * magnitude * increment;
    return 10 * magnitude * increment;
}

LabelledAxis EndLabelledAxis(
    AxisBounds segment, double increment,
    const std::function<bool(const AxisBounds& bounds, double step, int steps)>& fits) {
    if (!(increment > 0) || !(segment.Max >= segment.Min))
        return {segment, increment > 0 ? increment : 1};
    // Whole steps that take in the segment; slack for values on a step.
    const auto rounded = [&segment](double step) {
        constexpr double kSlack = 1e-9;
        // kSlack keeps a bound that lies exactly on a step from moving a whole step outwards
        // through rounding error.
        const double lo = std::floor(segment.Min / step + kSlack) * step;
        const double hi = std::ceil(segment.Max / step - kSlack) * step;
        return std::pair{AxisBounds{lo, std::max(hi, lo + step)},
                         static_cast<int>(std::lround((std::max(hi, lo + step) - lo) / step))};
    };
    // 1, 2, 5, 10, 20, 50 ... increments: at most a few dozen before one
    // step holds the whole segment.
    double multiple = 1;
    std::optional<LabelledAxis> twoSteps;
    for (int k = 0; k < 60; ++k) {
        const double step = increment * multiple;
        const auto [bounds, steps] = rounded(step);
        // The steps count is never below 1, because hi is at least lo + step. It is 1 only when a
        // single step covers the whole segment.
        if (steps < 2) {
            if (twoSteps)
                return *twoSteps;
            // Even the increment spans the segment: two half increments.
            const double half = step / 2;
            const auto [halfBounds, halfSteps] = rounded(half);
            // The range covers at least two half steps, even when the rounded halves would give
            // only one.
            return {{halfBounds.Min, halfBounds.Min + std::max(halfSteps, 2) * half}, half};
        }
        if (fits(bounds, step, steps))
            return {bounds, step};
        // The first two-step layout is kept as a fallback for when no coarser step fits.
        if (steps == 2)
            twoSteps = LabelledAxis{bounds, step};
        const double magnitude = std::pow(10.0, std::floor(std::log10(multiple) + 1e-9));
        const double digit = std::round(multiple / magnitude);
        // This moves the multiple along 1, 2, 5, 10, 20, 50 ... For example, 20 has magnitude 10
        // and digit 2, so the next multiple is 50.
        multiple = (digit < 2 ? 2 : digit < 5 ? 5 : 10) * magnitude;
    }
    // Reached only after 60 multiples without a result.
    return {segment, increment};
}

}  // namespace vx
