// Derived values take the latitude, chart datum, salinity and air pressure
// of the selected series: this makes it the store's current series for the
// lifetime of the object and puts the previous one back afterwards.
#pragma once

#include "data/Session.h"

namespace vx {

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

}  // namespace vx
