// The value a graph plots for a quantity at one measurement.
#pragma once

#include "data/Session.h"
#include "graphs/Quantity.h"
#include "seawater/SelectedSeriesScope.h"

namespace vx {

// Concentrations are stored saturation x solubility / 100, density is
// MeasurementDensity and depth MeasurementDepth, each for the current series.
// The TEOS-10 quantities are those of the list's columns; a missing one is
// NaN, a gap in the line.
double QuantityAt(Session& s, Quantity q, int i);

}  // namespace vx
