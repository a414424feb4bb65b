// A readout for the calibration pages: the instrument (or the reference
// instrument on its own port) is read out without dialogs, the last series
// of what it sent is selected, and the levels of the bath are taken from
// its conductivity. The port settings in force before are restored after.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/instrument/InstrumentLinks.h"

namespace vx {

struct CalReadoutResult {
    bool Read = false;
    std::vector<double> Levels;
    std::string Instrument;  // the instrument number of the file read
    std::string FirstDate;   // "yyyy.mm.dd" of the series' first measurement
};

class CalReadout {
  public:
    explicit CalReadout(InstrumentLinks links) : links_(links) {}

    // The auxiliary port is closed while a readout uses its port number and
    // opened again after (both optional).
    std::function<bool(int port)> CloseAuxOn;
    std::function<void()> ReopenAux;

    // Reads the instrument on serial port `port` (0: the instrument port as
    // set) into `fileName` (a measurement file set; empty: memory only) and
    // extracts the levels above `threshold` from the last series.
    CalReadoutResult Read(int port, const std::string& fileName, double threshold);

  private:
    InstrumentLinks links_;
};

// The levels of the last series in the session's store, that series
// selected.
CalReadoutResult LevelsOfLastSeries(Session& s, double threshold);

}  // namespace vx
