/*
 * Zoom and Scroll take the x extent of the upper chart's series, and in the T-S mode also its
 * value extent. They pass it with the requested window to the rules in ZoomRules, then set the
 * resulting x window on both charts and redraw each once. Reset must run after each build, so that
 * the mode, x step and value increment belong to the new graph. zoomed_ is set by Zoom and cleared
 * by Reset and Undo; while it is false, Scroll refuses.
 */
#include "charts/ChartZoom.h"

#include <algorithm>

#include "charts/ChartPlot.h"
#include "graphs/ZoomRules.h"

namespace vx {

ChartZoom::ChartZoom(ChartPlot& upper, ChartPlot& lower) : upper_(upper), lower_(lower) {}

void ChartZoom::Reset(ChartMode mode, double xStep, double valueIncrement) {
    mode_ = mode;
    xStep_ = xStep;
    valueIncrement_ = valueIncrement;
    zoomed_ = false;
}

void ChartZoom::RedrawBoth() {
    upper_.Redraw();
    lower_.Redraw();
}

void ChartZoom::Zoom(double xFrom, double xTo, double yFrom, double yTo) {
    // Both charts share the x values; the upper one holds points whenever
    // any chart does.
    const QCPRange data = upper_.Series().XRange();
    // An empty series has the extent {0, 0}, so the point count, not the range, decides.
    if (upper_.Series().Count() == 0)
        return;
    // The rectangle's corners may come in either order; min and max put the smaller one first.
    const AxisBounds window = ZoomedX(mode_, {std::min(xFrom, xTo), std::max(xFrom, xTo)}, xStep_,
                                      data.lower, data.upper);
    if (!(window.Max > window.Min))
        return;  // all points at one x: nothing to widen
    for (ChartPlot* c : {&upper_, &lower_}) {
        // Both charts fix their value axes and get the same x window. Only the upper chart gets a
        // value window, and only in the T-S mode.
        c->FixValueAxis();
        c->SetXWindow(window.Min, window.Max);
    }
    if (mode_ == ChartMode::Ts) {
        const QCPRange temps = upper_.Series().YRange();
        const AxisBounds y = ZoomedTsY({std::min(yFrom, yTo), std::max(yFrom, yTo)},
                                       valueIncrement_, temps.lower, temps.upper);
        upper_.SetValueWindow(y.Min, y.Max);
    }
    zoomed_ = true;
    RedrawBoth();
}

bool ChartZoom::Scroll(double xLower, double xUpper, double yLower, double yUpper) {
    // GraphPage's pan handler ignores this false, so panning before a zoom simply does nothing.
    if (!zoomed_)
        return false;
    const QCPRange data = upper_.Series().XRange();
    if (mode_ == ChartMode::Ts) {
        const AxisBounds x = ScrolledTs({xLower, xUpper}, data.lower, data.upper);
        const QCPRange temps = upper_.Series().YRange();
        const AxisBounds y = ScrolledTs({yLower, yUpper}, temps.lower, temps.upper);
        upper_.SetXWindow(x.Min, x.Max);
        upper_.SetValueWindow(y.Min, y.Max);
        lower_.SetXWindow(x.Min, x.Max);
    } else {
        // Time and depth scrolling uses only the data's upper x end and sets no value window.
        const AxisBounds x = ScrolledTimeOrDepth({xLower, xUpper}, data.upper);
        upper_.SetXWindow(x.Min, x.Max);
        lower_.SetXWindow(x.Min, x.Max);
    }
    RedrawBoth();
    return true;
}

void ChartZoom::Undo() {
    for (ChartPlot* c : {&upper_, &lower_}) {
        // Value axes are released too, so a value window from a T-S zoom does not outlive the
        // undo.
        c->SetXAutomatic();
        c->ReleaseValueAxis();
    }
    zoomed_ = false;
    RedrawBoth();
}

}  // namespace vx
