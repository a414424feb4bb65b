// Depths in metres of the records of one series: the session's depth
// choice, or the UNESCO depth when the choice is pressure. While it lives
// the session's current series and depth choice are those of the cast;
// they are put back when it goes.
#pragma once

#include "data/Session.h"

namespace vx {

class MetreDepths {
  public:
    MetreDepths(Session& s, int series);
    ~MetreDepths();
    MetreDepths(const MetreDepths&) = delete;
    MetreDepths& operator=(const MetreDepths&) = delete;

    // kMissing without a pressure.
    double At(int recordIndex);
    // The depth of a pressure with the salinity and temperature given.
    double Of(double S, double T, double P);

  private:
    Session& s_;
    int series_, depthType_;
};

}  // namespace vx
