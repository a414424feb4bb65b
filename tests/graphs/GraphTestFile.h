// A small hand-made measurement file in memory for the graph tests: series
// of (pressure, temperature, salinity) records, depth type pressure, so
// that depths read as the pressures given.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"

namespace vx::test {

struct Rec {
    double P = 0, T = 0, S = 35;
};

class GraphTestFile {
  public:
    explicit GraphTestFile(std::int32_t flags = ch::Salinity | ch::Conductivity | ch::Temperature |
                                                ch::Pressure | ch::SoundVel | ch::Oxygen);

    // A series of records numbered from firstNo; sound velocity 1500 + P,
    // conductivity 40, oxygen 90 %.
    void AddSeries(int firstNo, int interval, std::initializer_list<Rec> recs,
                   float airPressure = 760);
    // Selects all of series k with the chosen cast and computes the
    // statistics, as the selection dialog's OK does.
    void Select(int k, bool upCast = false);

    Session s;
    ChannelCatalogue cat;
};

}  // namespace vx::test
