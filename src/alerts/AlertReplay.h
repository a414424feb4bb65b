// The alert rules run again over what the stations' reads stored: every
// sample of a moored station and every profile file of a buoy in a time
// window counts as one read, taken when the sample or profile was, and the
// rules see the values as they would have then. What they would have sent
// is collected, not sent.
#pragma once

#include <vector>

#include "alerts/AlertConfig.h"
#include "alerts/AlertRules.h"
#include "stations/StationTable.h"

namespace vx {

struct ReplayedAlert {
    TDateTime At = 0;
    int Station = 0;
    AlertMessage Message;
    bool Last = false;  // due at the station's last read in the window
};

struct ReplayedStation {
    int Reads = 0;                          // samples or profiles in the window
    TDateTime LastRead = 0;                 // the last of them (0: none)
    AlertState State = AlertState::Normal;  // after the last of them
    bool Checked = false;                   // the rules apply (not a reference, a slave has one)
    AlertValues Values;                     // at the last read
};

struct AlertReplay {
    std::vector<ReplayedAlert> Alerts;      // in time order
    std::vector<ReplayedStation> Stations;  // one per table entry
};

// `only`: the indexes of the stations to check (empty: all); a slave's
// reference is read in any case. Buoy profiles are the files
// prefix + "_yyyymmdd_hhnnss.txt" in the station's folder.
AlertReplay ReplayAlerts(StationTable table, const AlertConfig& c, const AlertNames& names,
                         TDateTime from, TDateTime to, const std::vector<int>& only);

}  // namespace vx
