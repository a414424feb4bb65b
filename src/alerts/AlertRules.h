// The alert rules of network stations: a slave compared with its reference
// station (relative) and a station's values against fixed limits
// (absolute), with the waiting, warning and repeated alarms, and the texts
// of the messages. Times are minutes on any clock the caller keeps.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace vx {

// Turbidity, fluorescence, oxygen saturation.
enum class AlertChannel { Turbidity = 0, Fluorescence = 1, Oxygen = 2 };
inline constexpr int kAlertChannels = 3;

struct AlertSettings {
    double WarnMinutes = 10, AlarmMinutes = 20;
    std::array<double, kAlertChannels> MaxDiff{1, 1, 1};
    std::array<double, kAlertChannels> Max{10, 60, 140};
    std::array<double, kAlertChannels> Min{0, 0, 60};
    std::array<bool, kAlertChannels> ActiveDiff{true, false, false};
    std::array<bool, kAlertChannels> ActiveMax{false, false, false};
    std::array<bool, kAlertChannels> ActiveMin{false, false, false};
    bool SendAll = true;  // lines for values within their limits too
};

// How a channel is named in messages: short heading, unit, decimals.
struct AlertChannelName {
    std::string Heading, Unit;
    int Decimals = 2;
};
using AlertNames = std::array<AlertChannelName, kAlertChannels>;
// "T (FTU)"/"FTU", "F (µg/l)"/"µg/l", "Ox %"/"%".
AlertNames DefaultAlertNames();

// A station's values: for a moored station both are the current value, for
// a buoy the maximum and minimum over the profile's depth band.
struct AlertValues {
    std::array<double, kAlertChannels> High{-1e100, -1e100, -1e100};
    std::array<double, kAlertChannels> Low{1e100, 1e100, 1e100};
};

enum class AlertState { Normal = 0, Above = 1, Warning = 2, Alarm = 3 };

// The rule state of one station and rule kind. 0 means "not set".
struct AlertTimes {
    double FirstOver = 0, Warning = 0, LastAlarm = 0;
};

struct AlertMessage {
    std::string Subject, Body;
    bool IsWarning = false;
    std::string Station;  // the station it is about
    // The rule it comes from when not a threshold rule ("silent",
    // "sensor", "flat"): an undelivered alert takes the place of an older
    // one of the same station and rule only.
    std::string Rule;
};

struct AlertResult {
    AlertState State = AlertState::Normal;
    std::optional<AlertMessage> Send;  // a message that is due now
};

// A value counts as known when it is a number above -900.
bool AlertValueKnown(double v);

// Checks a moored slave station against its reference. The times change as
// the rules say, except that a due message's time is set by `MarkSent`
// once the message has been handed to the senders (whether or not every
// way delivered it: the senders keep what they could not deliver).
AlertResult RelativeCheck(const AlertSettings& s, const AlertNames& names,
                          const std::string& station,
                          const std::array<double, kAlertChannels>& value,
                          const std::array<double, kAlertChannels>& reference, AlertTimes& t,
                          double nowMinutes);

// Checks a station against the fixed limits. `buoy`: a profiling buoy
// (alarms without waiting); `newData`: the values come from a page or
// profile not checked before (messages are sent only for new data).
AlertResult AbsoluteCheck(const AlertSettings& s, const AlertNames& names,
                          const std::string& station, const AlertValues& v, bool buoy, bool newData,
                          AlertTimes& t, double nowMinutes);

// The message of `r` has been sent at `nowMinutes`.
void MarkSent(const AlertResult& r, bool buoy, AlertTimes& t, double nowMinutes);

}  // namespace vx
