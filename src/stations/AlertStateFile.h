// The alert state of the stations kept beside the station table, so that
// single runs of the scheduler (from cron or a timer) go on where the last
// one stopped: when a station first went over a limit, when its warning
// and its last alarm were sent, and its alarm state. One INI section per
// station (its name), written whole through a temporary file and a rename:
//
//   [Fjord]
//   State=2
//   FirstOver=45658.5
//   Warning=45658.506944444445
//   LastAlarm=0
//
// Times are the day numbers of the station table; 0 means not set. Keys
// other than these are kept as they are when the file is written.
//
// The silence rules of a moored station add their state, for each rule
// ("Silent" no new sample, "Sensor" a channel without data, "Flat" a
// channel stuck) once it has left the normal state:
//
//   SensorState=2
//   SensorSince=45658.52
//   SensorWarning=45658.53
//   SensorLastAlarm=0
//   SensorWhat=Turb
//
// A rule without these keys is in the normal state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/IniFile.h"
#include "stations/StationTable.h"

namespace vx {

struct StationAlertState {
    int AlarmState = 0;  // 0 none, 1 above, 2 warning sent, 3 alarm sent
    TDateTime FirstOverLimit = 0, WarningTime = 0, LastAlarm = 0;
    std::array<SilenceState, kSilenceKinds> Silence;
    friend bool operator==(const StationAlertState&, const StationAlertState&) = default;
};

StationAlertState AlertStateOf(const StationDynamicRecord& r);
void SetAlertState(StationDynamicRecord& r, const StationAlertState& s);

// "VX800TCPdb.DBS" -> "VX800TCPdb-alerts.ini" in the same folder.
std::string AlertStateFilePath(const std::string& tablePath);
// "VX800TCPdb.DBS" -> "VX800TCPdb-alerts.log": the alerts sent and the
// daily digests.
std::string AlertLogFilePath(const std::string& tablePath);

class AlertStateFile {
  public:
    // A missing or unreadable file holds no state.
    static AlertStateFile Load(const std::string& path);

    // The state of the station named `name` (any letter case), when the file has it.
    std::optional<StationAlertState> Of(std::string_view name) const;
    void Set(std::string_view name, const StationAlertState& s);
    // Written whole, readable by its owner only. False with `error`.
    bool Save(const std::string& path, std::string& error) const;

  private:
    IniFile ini_;
};

}  // namespace vx
