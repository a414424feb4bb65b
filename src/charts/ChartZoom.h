// Zoom, scroll and undo zoom of the two stacked charts, which always act
// together: a zoom sets the x window of both (and in the T-S diagram the
// vertical window too), a scroll moves both within the data, undo zoom
// gives both their automatic x axes back.
#pragma once

#include "graphs/GraphState.h"

namespace vx {

class ChartPlot;

class ChartZoom {
  public:
    // Both charts outlive the zoom.
    ChartZoom(ChartPlot& upper, ChartPlot& lower);

    // After every build: the rules of the new graph, nothing zoomed.
    void Reset(ChartMode mode, double xStep, double valueIncrement);
    bool Zoomed() const { return zoomed_; }

    // A zoom rectangle in axis units (x and the value axis of the upper chart).
    void Zoom(double xFrom, double xTo, double yFrom, double yTo);
    // The windows a scroll asks for; false when refused (before a zoom).
    bool Scroll(double xLower, double xUpper, double yLower, double yUpper);
    void Undo();

  private:
    void RedrawBoth();

    ChartPlot& upper_;
    ChartPlot& lower_;
    ChartMode mode_ = ChartMode::Time;
    double xStep_ = 1;
    double valueIncrement_ = 0.1;
    bool zoomed_ = false;
};

}  // namespace vx
