// The alert rules as the station reader calls them: each station's values
// after a read checked against its reference or its limits, due messages
// handed to a sender, and the times of the messages kept in the station's
// run-time part. The times run on whether or not the sender delivered a
// message: the sender keeps what it could not deliver and is asked to try
// again after every check that has nothing new for it.
#pragma once

#include <functional>
#include <string>

#include "alerts/AlertConfig.h"
#include "alerts/AlertRules.h"
#include "stations/AlertHooks.h"

namespace vx {

// Sends an alert by the ways switched on; true when it went out.
using AlertSend = std::function<bool(const AlertMessage&)>;
// Tries again what the ways have not delivered yet.
using AlertRetry = std::function<void()>;

class StationAlerts final : public AlertRules {
  public:
    StationAlerts(AlertConfig config, AlertNames names, AlertSend send, AlertRetry retry = {});

    int RelativeCheck(StationEntry& station, const ReferenceValues& reference,
                      TDateTime now) override;
    int AbsoluteCheck(StationEntry& station, bool newData, TDateTime now) override;
    void ScanProfileFile(StationEntry& station, const std::string& path) override;

    const AlertConfig& Config() const { return config_; }
    // New settings or names take effect at the next check.
    void SetConfig(AlertConfig c) { config_ = std::move(c); }
    void SetNames(AlertNames n) { names_ = std::move(n); }

  private:
    int Finish(const AlertResult& r, bool buoy, StationEntry& station, AlertTimes& t,
               double nowMinutes);

    AlertConfig config_;
    AlertNames names_;
    AlertSend send_;
    AlertRetry retry_;
};

}  // namespace vx
