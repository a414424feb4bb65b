// The daily digest: one mail a day at the time the user set, telling each
// station's last sample (a moored station its time and values, a buoy its
// last read and profile), the alerts of the last 24 hours and the stations
// that are silent. Pure: the caller gives the time, the table, the newest
// samples and the alert log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "alerts/AlertConfig.h"
#include "alerts/AlertLog.h"
#include "stations/StationTable.h"
#include "stations/T55Samples.h"

namespace vx {

// Due at `now`: switched on, a mail server set, the day's digest time
// reached and no digest sent since then. One a day: a day whose time
// passed while nothing ran is not made up for the next day.
bool DigestDue(const AlertConfig& c, std::optional<TDateTime> lastSent, TDateTime now);

struct DigestMail {
    std::string Subject, Body;
};

// `newest`: per station of the table, its newest sample (a moored
// station's; empty rows for none and for a buoy).
DigestMail ComposeDigest(const StationTable& table, const std::vector<RecentSamples>& newest,
                         const std::vector<AlertLogEntry>& log, const SilenceSettings& s,
                         TDateTime now);

}  // namespace vx
