// The channel axes above the plot: where each one lies (its share of the
// plot width and its band above the plot), the dragging of an axis end,
// and the range and label step of each axis.
#pragma once

#include <functional>
#include <vector>

#include "graphs/AxisRules.h"
#include "multigraph/CurveTable.h"

namespace vx {

// Percent of the plot width.
struct AxisSpan {
    double Start = 0;
    double End = 100;
    bool operator==(const AxisSpan&) const = default;
};

struct AxisPlace {
    AxisSpan Span;
    int Offset = 0;  // pixels from the top of the plot to the axis line
    bool Grid = false;
    bool operator==(const AxisPlace&) const = default;
};

// One band holds an axis line, its ticks and labels.
int AxisBandHeight(int fontHeight, int penWidth, int tickLength);

// The visible axes in order. Wide graphs: each spans its own (dragged)
// span, axis k sits k bands above the plot, and only the first draws grid
// lines unless all grids are on. Side by side: axis k of n takes the k-th
// n-th of the width, even axes in the lower band and odd ones in the upper,
// each with its grid.
std::vector<AxisPlace> PlaceAxes(const std::vector<AxisSpan>& wideSpans, bool wide, bool allGrids,
                                 int band);
// The room above the plot: the bands (all of them when wide, two side by
// side) plus 1 percent of the chart height, at least 2 pixels.
int TopMargin(int visible, bool wide, int band, int chartHeight);

enum class AxisEnd { Start, End };
AxisEnd NearerEnd(const AxisSpan& span, double percent);
// The start stays at most 95 and at least 5 below the end; the end at least
// 5 and at least 5 above the start; both within the plot.
AxisSpan DragAxisEnd(AxisSpan span, AxisEnd end, double percent);

// The smallest label step of a channel axis: depth 1 from a span of 5 else
// 0.1, N2 a power of ten about a tenth of its span, every other channel 0.1.
double ChannelIncrement(Curve c, double span);
// Label separation in percent of a label's width (sound velocity 20, else 50).
int LabelSeparation(Curve c);
// Decimals of an axis label: enough for the step; conductivity at least 1.
int ChannelLabelDecimals(Curve c, double step);

// At least 3 increments around the middle (rounded to an increment), the
// upper end at middle + 1.001 increments; always taking in the data.
AxisBounds WidenAroundMiddle(AxisBounds data, double increment);
// The range of a full-width axis that puts `segment` on `span`.
AxisBounds FullWidthRange(AxisBounds segment, AxisSpan span);
// A label step of at least the increment, a 1-2-5 multiple of it, so that
// no more than maxLabels labels fall on the span.
double LabelStep(double span, double increment, int maxLabels);

// A side-by-side axis has little room: its segment is rounded outwards to
// whole label steps, so that both ends carry a label, with a middle label
// between them (at least two steps). The step is the finest 1-2-5 multiple
// of the increment whose labels fit, as `fits(bounds, step, steps)` says
// of the rounded segment; when none
// does, the finest that makes two steps (or two half increments, for a
// segment that one increment spans).
struct LabelledAxis {
    AxisBounds Bounds;
    double Step = 1;
};
LabelledAxis EndLabelledAxis(
    AxisBounds segment, double increment,
    const std::function<bool(const AxisBounds& bounds, double step, int steps)>& fits);

}  // namespace vx
