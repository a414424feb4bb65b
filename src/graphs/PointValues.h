// The value a graph plots for a quantity at one measurement.
#pragma once

#include "data/Session.h"
#include "graphs/Quantity.h"

namespace vx {

// Derived values take the latitude, chart datum, salinity and air pressure
// of the selected series: this makes it the store's current series for the
// lifetime of the object and puts the previous one back afterwards.
class SelectedSeriesScope {
  public:
    explicit SelectedSeriesScope(Session& s);
    ~SelectedSeriesScope();
    SelectedSeriesScope(const SelectedSeriesScope&) = delete;
    SelectedSeriesScope& operator=(const SelectedSeriesScope&) = delete;

  private:
    MeasStore& store_;
    int saved_;
};

// Concentrations are stored saturation x solubility / 100, density is
// MeasurementDensity and depth MeasurementDepth, each for the current series.
double QuantityAt(Session& s, Quantity q, int i);

}  // namespace vx
