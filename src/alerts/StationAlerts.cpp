/*
 * Runs the alert rules for each station and hands out their mails. The rule functions work in
 * minutes while the station record keeps times in days. Each check therefore converts in with
 * TimesOf, runs the rule and, in Finish, writes the times back with StoreTimes. A message is
 * logged first and then passed to the send callback; a check that sends nothing calls the retry
 * callback instead. Watch sends the daily digest once it is due and records it in the log.
 */
#include "alerts/StationAlerts.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "alerts/BuoyScan.h"
#include "alerts/DailyDigest.h"
#include "alerts/SilenceRules.h"
#include "stations/StationPages.h"

namespace vx {
namespace {

constexpr double kMinutesPerDay = 1440.0;

// The station's times in minutes (0 stays "not set").
AlertTimes TimesOf(const StationDynamicRecord& r) {
    // Days times 1440; a zero time stays zero, keeping "not set".
    return {r.FirstOverLimit * kMinutesPerDay, r.WarningTime * kMinutesPerDay,
            r.LastAlarm * kMinutesPerDay};
}

void StoreTimes(const AlertTimes& t, StationDynamicRecord& r) {
    r.FirstOverLimit = t.FirstOver / kMinutesPerDay;
    r.WarningTime = t.Warning / kMinutesPerDay;
    r.LastAlarm = t.LastAlarm / kMinutesPerDay;
}

// Samples read before a channel's run, so that the run's start is told.
constexpr int kRowsBeforeRun = 144;

// The newest sample time of any data kind; nothing while none is stored.
std::optional<TDateTime> NewestSampleOf(const StationDynamicRecord& r) {
    std::optional<TDateTime> newest;
    // Texts that do not parse as a time are skipped, and the latest of the rest wins.
    for (const std::string& text : r.LastSampleTimes)
        if (const std::optional<TDateTime> t = SampleTime(text); t && (!newest || *t > *newest))
            newest = t;
    return newest;
}

}  // namespace

StationAlerts::StationAlerts(AlertConfig config, AlertNames names, AlertSend send, AlertRetry retry)
    : config_(std::move(config)),
      names_(std::move(names)),
      send_(std::move(send)),
      retry_(std::move(retry)) {}

void StationAlerts::Hand(const AlertMessage& m, TDateTime now) {
    // The log entry is written before sending; without a log path the message is only sent.
    if (!logPath_.empty())
        AlertLog(logPath_).Add(now, m);
    if (send_)
        send_(m);
}

void StationAlerts::Watch(const StationTable& table, TDateTime now) {
    if (!digest_ || logPath_.empty())
        return;
    // The log is read when the digest may be due, not at every look.
    if (lastDigest_ && !DigestDue(config_, *lastDigest_, now))
        return;
    // The first look, with nothing cached, always reads the log. After that the log is read only
    // once DigestDue says so, and the time found in the log then decides.
    const AlertLog log(logPath_);
    const std::vector<AlertLogEntry> entries = log.Read();
    lastDigest_ = AlertLog::LastDigest(entries);
    if (!DigestDue(config_, *lastDigest_, now))
        return;
    std::vector<RecentSamples> newest;
    for (const StationEntry& st : table)
        newest.push_back(st.S.Type == StationType::T55
                             ? ReadRecentT55Samples(st.S.Folder, st.S.Prefix, 1)
                             : RecentSamples{});
    const DigestMail mail = ComposeDigest(table, newest, entries, config_.Silence, now);
    if (!digest_(mail.Subject, mail.Body))
        return;  // still due: tried again at the next look
    // Logging the digest lets the next read of the log find it.
    AlertLog(logPath_).AddDigest(now, mail.Subject);
    lastDigest_ = std::optional<TDateTime>(now);
}

int StationAlerts::Finish(const AlertResult& r, bool buoy, StationEntry& station, AlertTimes& t,
                          double nowMinutes) {
    if (r.Send) {
        Hand(*r.Send, nowMinutes / kMinutesPerDay);
        MarkSent(r, buoy, t, nowMinutes);
    } else if (retry_) {
        // The retry callback gets a turn only when this check sent nothing.
        retry_();
    }
    StoreTimes(t, station.R);
    return static_cast<int>(r.State);
}

int StationAlerts::RelativeCheck(StationEntry& station, const ReferenceValues& reference,
                                 TDateTime now) {
    const double minutes = now * kMinutesPerDay;
    AlertTimes t = TimesOf(station.R);
    // Current values and references go in the same order: turbidity, fluorescence, oxygen.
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
    // The QMS2 type marks a buoy, both for the rule and for Finish.
    const bool buoy = station.S.Type == StationType::QMS2;
    const AlertResult r =
        vx::AbsoluteCheck(config_.Rules, names_, station.S.Name, v, buoy, newData, t, minutes);
    return Finish(r, buoy, station, t, minutes);
}

int StationAlerts::SilenceCheck(StationEntry& station, bool afterRead, TDateTime now) {
    if (station.S.Type != StationType::T55)
        return 0;
    const SilenceSettings& s = config_.Silence;
    std::array<SilenceState, kSilenceKinds>& state = station.R.Silence;
    const std::array<bool, kSilenceKinds> on = {s.SilentStation, s.SilentSensor, s.FlatLine};
    // A rule switched off loses its state, so switching it on again starts with no warning or
    // alarm pending.
    for (std::size_t k = 0; k < on.size(); ++k)
        if (!on[k])
            state[k] = SilenceState{};
    std::array<SilenceVerdict, kSilenceKinds> seen;  // not known unless looked at
    if (on[0])
        seen[0] =
            StationSilence(s, NewestSampleOf(station.R), StationIntervalMinutes(station.S), now);
    // The channels change only with a read; between reads they are looked
    // at only while a rule is under way, for its timing.
    const bool underWay = state[1].State > 0 || state[2].State > 0;
    if ((on[1] || on[2]) && (afterRead || underWay)) {
        // Enough rows for the longer of the two thresholds plus kRowsBeforeRun: 12 + 144 = 156
        // with the default settings.
        const std::size_t count = static_cast<std::size_t>(
            std::max(s.SilentSensorSamples, s.FlatLineSamples) + kRowsBeforeRun);
        // A samples_ source, when set, is used in place of reading the station's files.
        const RecentSamples recent =
            samples_ ? samples_(station, count)
                     : ReadRecentT55Samples(station.S.Folder, station.S.Prefix, count);
        if (on[1])
            seen[1] = SensorSilence(s, recent);
        if (on[2])
            seen[2] = FlatLine(s, recent);
    }
    int highest = 0;
    bool sent = false;
    for (std::size_t k = 0; k < on.size(); ++k) {
        if (!on[k])
            continue;
        // A verdict left unknown keeps the rule's state, so channel rules not looked at between
        // reads hold steady.
        const AlertResult r = SilenceStep(config_.Rules, static_cast<SilenceKind>(k),
                                          station.S.Name, seen[k], state[k], now);
        if (r.Send) {
            Hand(*r.Send, now);
            sent = true;
        }
        // The result is the highest state among the rules switched on, and 0 when none is on.
        highest = std::max(highest, static_cast<int>(r.State));
    }
    if (!sent && retry_)
        retry_();
    return highest;
}

void StationAlerts::ScanProfileFile(StationEntry& station, const std::string& path) {
    const AlertSettings& s = config_.Rules;
    bool any = false;
    for (int c = 0; c < kAlertChannels; ++c)
        any = any || s.ActiveMax[static_cast<std::size_t>(c)] ||
              s.ActiveMin[static_cast<std::size_t>(c)];
    // Nothing is scanned while no channel has a maximum or minimum rule active.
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
    // A profile number that is not a number gives 0 through atol.
    station.R.CurrentProfile = static_cast<std::int32_t>(std::atol(scan.ProfileNo.c_str()));
}

}  // namespace vx
