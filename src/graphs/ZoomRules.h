// Zoom, scroll and double-click rules of the graph charts. Both charts act
// together; these functions say which window they end up showing.
#pragma once

#include "graphs/AxisRules.h"
#include "graphs/GraphState.h"

namespace vx {

// The window a horizontal zoom gives: at least 3 x steps wide (the minimum
// moves down), and never starting before the data: in time and depth mode
// a window that would start below 0 becomes 0 to the smaller of 3 x steps
// and the largest x; in T-S mode one that would start below the smallest
// salinity becomes that salinity to the smaller of it + 3 x steps and the
// largest salinity.
AxisBounds ZoomedX(ChartMode mode, AxisBounds zoomed, double xStep, double dataMinX,
                   double dataMaxX);

// The vertical window of a T-S zoom: its top stays at the zoomed top, its
// height is the zoomed height but at least 3 value-axis increments and at
// most 1.2 x the temperature span of the series (the increments win when
// the two disagree).
AxisBounds ZoomedTsY(AxisBounds zoomed, double valueIncrement, double dataMinY, double dataMaxY);

// The increment and format of the x axis after a zoom: 1 with "0" from a
// span of 5 on, else 0.1 with "0.0". The time axis takes its unit from
// TimeUnitFor instead.
AxisStep ZoomedXStep(AxisBounds window);

// Scrolling keeps the window's size and shifts it back inside the limits:
// [0, largest x] in time and depth mode, the data span widened by 10 % of
// the window on each side in T-S mode (for either direction).
AxisBounds ScrolledTimeOrDepth(AxisBounds window, double dataMaxX);
AxisBounds ScrolledTs(AxisBounds window, double dataMin, double dataMax);

// The record a double click on a time graph points at: first selected +
// round(x / seconds per measurement), kept within the selected range. An
// interval under 1 s stands for 0.2 s, as in the time graph.
int RecordAtTime(double x, int intervalSeconds, int selFirst, int selLast);

}  // namespace vx
