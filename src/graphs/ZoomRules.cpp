/*
 * Computes the window the charts show after a zoom or a scroll, and the record a double click
 * points at, from the zoomed window and the data's limits.
 */
#include "graphs/ZoomRules.h"

#include <algorithm>
#include <cmath>

#include "graphs/TimeSteps.h"

namespace vx {
namespace {

// Moves the window back inside [lo, hi] without changing its size; a window
// wider than the limits starts at lo.
AxisBounds Confined(AxisBounds w, double lo, double hi) {
    const double width = w.Max - w.Min;
    // The top is checked first so a window wider than the limits ends up starting at lo: [8, 14]
    // within [0, 10] becomes [4, 10].
    if (w.Max > hi) {
        w.Max = hi;
        w.Min = hi - width;
    }
    if (w.Min < lo) {
        w.Min = lo;
        w.Max = lo + width;
    }
    return w;
}

}  // namespace

AxisBounds ZoomedX(ChartMode mode, AxisBounds zoomed, double xStep, double dataMinX,
                   double dataMaxX) {
    AxisBounds w = zoomed;
    // With Max 2 and a step of 1, Min drops to -1 at most; in time mode that lies below 0, so the
    // window becomes 0 to 3, or to the largest x if that is smaller.
    w.Min = std::min(w.Min, w.Max - 3 * xStep);
    const double start = mode == ChartMode::Ts ? dataMinX : 0.0;
    if (w.Min < start)
        w = {start, std::min(start + 3 * xStep, dataMaxX)};
    return w;
}

AxisBounds ZoomedTsY(AxisBounds zoomed, double valueIncrement, double dataMinY, double dataMaxY) {
    double height = zoomed.Max - zoomed.Min;
    height = std::min(height, 1.2 * (dataMaxY - dataMinY));
    // Applied after the cap, so 3 increments win.
    height = std::max(height, 3 * valueIncrement);
    return {zoomed.Max - height, zoomed.Max};
}

AxisStep ZoomedXStep(AxisBounds window) {
    return StepForSpan(window.Max - window.Min);
}

AxisBounds ScrolledTimeOrDepth(AxisBounds window, double dataMaxX) {
    return Confined(window, 0.0, dataMaxX);
}

AxisBounds ScrolledTs(AxisBounds window, double dataMin, double dataMax) {
    const double margin = 0.1 * (window.Max - window.Min);
    return Confined(window, dataMin - margin, dataMax + margin);
}

int RecordAtTime(double x, int intervalSeconds, int selFirst, int selLast) {
    const double step = SecondsPerMeasurement(intervalSeconds);
    // An interval of 0 means 0.2 s, so x = 1 s lands 5 records on; a non-finite offset gives the
    // first selected record.
    const double offset = RoundHalfEven(x / step);
    if (!std::isfinite(offset))
        return selFirst;
    const double index = std::clamp(selFirst + offset, static_cast<double>(selFirst),
                                    static_cast<double>(std::max(selFirst, selLast)));
    return static_cast<int>(index);
}

}  // namespace vx
