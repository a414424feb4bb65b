#include "alerts/StationAlerts.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "alerts/BuoyScan.h"

namespace vx {
namespace {

constexpr double kMinutesPerDay = 1440.0;

// The station's times in minutes (0 stays "not set").
AlertTimes TimesOf(const StationDynamicRecord& r) {
    return {r.FirstOverLimit * kMinutesPerDay, r.WarningTime * kMinutesPerDay,
            r.LastAlarm * kMinutesPerDay};
}

void StoreTimes(const AlertTimes& t, StationDynamicRecord& r) {
    r.FirstOverLimit = t.FirstOver / kMinutesPerDay;
    r.WarningTime = t.Warning / kMinutesPerDay;
    r.LastAlarm = t.LastAlarm / kMinutesPerDay;
}

}  // namespace

StationAlerts::StationAlerts(AlertConfig config, AlertNames names, AlertSend send, AlertRetry retry)
    : config_(std::move(config)),
      names_(std::move(names)),
      send_(std::move(send)),
      retry_(std::move(retry)) {}

int StationAlerts::Finish(const AlertResult& r, bool buoy, StationEntry& station, AlertTimes& t,
                          double nowMinutes) {
    if (r.Send) {
        if (send_)
            send_(*r.Send);
        MarkSent(r, buoy, t, nowMinutes);
    } else if (retry_) {
        retry_();
    }
    StoreTimes(t, station.R);
    return static_cast<int>(r.State);
}

int StationAlerts::RelativeCheck(StationEntry& station, const ReferenceValues& reference,
                                 TDateTime now) {
    const double minutes = now * kMinutesPerDay;
    AlertTimes t = TimesOf(station.R);
    const AlertResult r = vx::RelativeCheck(
        config_.Rules, names_, station.S.Name, {station.R.THigh, station.R.FHigh, station.R.O2High},
        {reference.Turbidity, reference.Fluorescence, reference.Oxygen}, t, minutes);
    return Finish(r, false, station, t, minutes);
}

int StationAlerts::AbsoluteCheck(StationEntry& station, bool newData, TDateTime now) {
    const double minutes = now * kMinutesPerDay;
    AlertTimes t = TimesOf(station.R);
    AlertValues v;
    v.High = {station.R.THigh, station.R.FHigh, station.R.O2High};
    v.Low = {station.R.TLow, station.R.FLow, station.R.O2Low};
    const bool buoy = station.S.Type == StationType::QMS2;
    const AlertResult r =
        vx::AbsoluteCheck(config_.Rules, names_, station.S.Name, v, buoy, newData, t, minutes);
    return Finish(r, buoy, station, t, minutes);
}

void StationAlerts::ScanProfileFile(StationEntry& station, const std::string& path) {
    const AlertSettings& s = config_.Rules;
    bool any = false;
    for (int c = 0; c < kAlertChannels; ++c)
        any = any || s.ActiveMax[static_cast<std::size_t>(c)] ||
              s.ActiveMin[static_cast<std::size_t>(c)];
    if (!any)
        return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const BuoyScan scan = ScanBuoyProfile(text.str(), s, config_.MinDepth, config_.MaxDepth);
    station.R.THigh = scan.Values.High[0];
    station.R.FHigh = scan.Values.High[1];
    station.R.O2High = scan.Values.High[2];
    station.R.TLow = scan.Values.Low[0];
    station.R.FLow = scan.Values.Low[1];
    station.R.O2Low = scan.Values.Low[2];
    station.R.CurrentProfile = static_cast<std::int32_t>(std::atol(scan.ProfileNo.c_str()));
}

}  // namespace vx
