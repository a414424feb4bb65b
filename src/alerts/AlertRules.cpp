/*
 * Decides at each check whether a station's values call for a warning or an alarm, carrying the
 * state between checks in the three AlertTimes of each station and rule kind. A check first asks
 * whether any active channel fires: if none does, the times are cleared; otherwise the minutes
 * since FirstOver lead from Above to Warning to Alarm. A due message is returned in Send, but its
 * time is recorded only when the caller passes the result to MarkSent. The message texts and their
 * wording are built here too.
 */
#include "alerts/AlertRules.h"

#include <cmath>
#include <cstdio>

namespace vx {
namespace {

// Minutes between two times, to a millionth of a minute: times kept as
// days are not exact, and a read on the minute must compare as on it.
double Since(double now, double then) {
    // Example: 10.0000000004 minutes rounds to 10, so with WarnMinutes 10 such a check still
    // counts as within the wait.
    return std::round((now - then) * 1e6) / 1e6;
}

constexpr const char* kCrLf = "\r\n";

// A buoy's high and low start at -1e100 and +1e100: no sample in the band.
bool Measured(double v) {
    return AlertValueKnown(v) && std::fabs(v) < 1e99;
}

std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The value and its unit, or "No data".
std::string ValueText(double v, const AlertChannelName& n) {
    return Measured(v) ? Fixed(v, n.Decimals) + " " + n.Unit : "No data";
}

// Counts non-overlapping "Alarm" occurrences; only lines of firing channels begin with "Alarm: ",
// so two or more means several values are out and the plural wording is chosen.
int CountAlarms(const std::string& body) {
    int n = 0;
    for (std::size_t at = body.find("Alarm"); at != std::string::npos;
         at = body.find("Alarm", at + 5))
        ++n;
    return n;
}

long RoundedMinutes(double minutes) {
    return std::lround(minutes);
}

std::string ExceedingSummary(const std::string& lines, double minutes) {
    const std::string m = std::to_string(RoundedMinutes(minutes));
    return CountAlarms(lines) < 2
               ? "One of the measurement values have been exceeding the limit for " + m +
                     " minutes."
               : "Several measurement values have been exceeding the limits for " + m + " minutes.";
}

// For a buoy FirstOver is set only by MarkSent, so until one of its alarms has been marked sent
// the wording carries no minutes; afterwards the minutes count from the last marked alarm.
std::string OutsideSummary(const std::string& lines, const AlertTimes& t, double now) {
    const bool one = CountAlarms(lines) < 2;
    if (t.FirstOver == 0)
        return one ? "One of the measurement values are outside the limit."
                   : "Several measurement values are outside the limits.";
    const std::string m = std::to_string(RoundedMinutes(now - t.FirstOver));
    return one ? "One of the measurement values have been outside the limit for " + m + " minutes."
               : "Several measurement values have been outside the limits for " + m + " minutes.";
}

AlertMessage Message(const std::string& station, bool warning, const std::string& lines,
                     const std::string& summary) {
    AlertMessage m;
    m.IsWarning = warning;
    m.Station = station;
    m.Subject = warning ? station + ": First warning." : station + ": Alarm!";
    m.Body = lines + kCrLf + summary;
    return m;
}

// Only a rise above the reference counts: with MaxDiff 1, reference 2.0 and value 3.5 differ by
// 1.5 and fire, while a value of 0.5 never fires however far below.
bool RelativeFires(const AlertSettings& s, int c, double value, double reference) {
    return s.ActiveDiff[c] && Measured(value) && Measured(reference) &&
           value - reference > s.MaxDiff[c];
}

bool MaxFires(const AlertSettings& s, int c, double high) {
    return s.ActiveMax[c] && Measured(high) && high > s.Max[c];
}

// Measured already rules out NaN, so this fires when low is under Min; a band with no samples
// keeps Low at +1e100 and never fires.
bool MinFires(const AlertSettings& s, int c, double low) {
    return s.ActiveMin[c] && Measured(low) && !(low >= s.Min[c]);
}

void Clear(AlertTimes& t) {
    t = AlertTimes{};
}

}  // namespace

bool AlertValueKnown(double v) {
    return std::isfinite(v) && v > -900.0;
}

AlertNames DefaultAlertNames() {
    return {AlertChannelName{"T (FTU)", "FTU", 2}, AlertChannelName{"F (µg/l)", "µg/l", 2},
            AlertChannelName{"Ox %", "%", 2}};
}

AlertResult RelativeCheck(const AlertSettings& s, const AlertNames& names,
                          const std::string& station,
                          const std::array<double, kAlertChannels>& value,
                          const std::array<double, kAlertChannels>& reference, AlertTimes& t,
                          double now) {
    bool exceeding = false;
    for (int c = 0; c < kAlertChannels; ++c)
        exceeding = exceeding || RelativeFires(s, c, value[c], reference[c]);
    AlertResult r;
    // A check where nothing fires resets all three times, so a later exceedance waits the full
    // WarnMinutes again and gets a fresh warning.
    if (!exceeding) {
        Clear(t);
        return r;
    }
    r.State = AlertState::Above;
    if (t.FirstOver == 0) {
        t.FirstOver = now;
        return r;
    }
    if (Since(now, t.FirstOver) <= s.WarnMinutes)
        return r;

    std::string lines;
    for (int c = 0; c < kAlertChannels; ++c) {
        if (!s.ActiveDiff[c])
            continue;
        const bool fires = RelativeFires(s, c, value[c], reference[c]);
        if (!fires && !s.SendAll)
            continue;
        const AlertChannelName& n = names[static_cast<std::size_t>(c)];
        lines += std::string(fires ? "Alarm: " : "Info: ") + "Ref " + n.Heading + ": " +
                 ValueText(reference[c], n) + ". " + "Value" + ": " + ValueText(value[c], n) +
                 ". " + kCrLf;
    }
    r.State = AlertState::Warning;
    // t.Warning is set only by MarkSent, so the warning is returned on each check until recorded,
    // even past AlarmMinutes: no alarm goes out before a warning has been marked.
    if (t.Warning == 0) {
        r.Send = Message(station, true, lines, ExceedingSummary(lines, now - t.FirstOver));
        return r;
    }
    if (Since(now, t.FirstOver) > s.AlarmMinutes) {
        r.State = AlertState::Alarm;
        // Alarms repeat at the gap AlarmMinutes - WarnMinutes: with 10 and 20, exceeding from
        // minute 0 gives the warning at the first check after 10, the first alarm after 20, then
        // one at least every 10 minutes while it lasts.
        if (t.LastAlarm == 0 || Since(now, t.LastAlarm) >= s.AlarmMinutes - s.WarnMinutes)
            r.Send = Message(station, false, lines, ExceedingSummary(lines, now - t.FirstOver));
    }
    return r;
}

AlertResult AbsoluteCheck(const AlertSettings& s, const AlertNames& names,
                          const std::string& station, const AlertValues& v, bool buoy, bool newData,
                          AlertTimes& t, double now) {
    bool exceeding = false;
    for (int c = 0; c < kAlertChannels; ++c)
        exceeding = exceeding || MaxFires(s, c, v.High[c]) || MinFires(s, c, v.Low[c]);
    AlertResult r;
    if (!exceeding) {
        Clear(t);
        return r;
    }
    std::string lines;
    for (int c = 0; c < kAlertChannels; ++c) {
        const AlertChannelName& n = names[static_cast<std::size_t>(c)];
        const bool below = MinFires(s, c, v.Low[c]);
        if (s.ActiveMin[c] && (s.SendAll || below))
            lines += std::string(below ? "Alarm: " : "Info: ") + "Min " + n.Heading +
                     " limit: " + Fixed(s.Min[c], n.Decimals) +
                     ". Meassured minimum: " + ValueText(v.Low[c], n) + ". " + kCrLf;
        const bool above = MaxFires(s, c, v.High[c]);
        if (s.ActiveMax[c] && (s.SendAll || above))
            lines += std::string(above ? "Alarm: " : "Info: ") + "Max " + n.Heading +
                     " limit: " + Fixed(s.Max[c], n.Decimals) +
                     ". Meassured maximum: " + ValueText(v.High[c], n) + ". " + kCrLf;
    }
    const bool alarmDue =
        t.LastAlarm == 0 || Since(now, t.LastAlarm) >= s.AlarmMinutes - s.WarnMinutes;
    // A buoy goes to Alarm at once, with no waiting or warning, and its FirstOver is not touched
    // here; without a new profile nothing is sent even when an alarm is due.
    if (buoy) {
        r.State = AlertState::Alarm;
        if (alarmDue && newData)
            r.Send = Message(station, false, lines, OutsideSummary(lines, t, now));
        return r;
    }
    r.State = AlertState::Above;
    if (t.FirstOver == 0) {
        t.FirstOver = now;
        return r;
    }
    if (Since(now, t.FirstOver) <= s.WarnMinutes)
        return r;
    r.State = AlertState::Warning;
    if (t.Warning == 0) {
        if (newData)
            r.Send = Message(station, true, lines, ExceedingSummary(lines, now - t.FirstOver));
        return r;
    }
    if (Since(now, t.FirstOver) > s.AlarmMinutes) {
        r.State = AlertState::Alarm;
        if (alarmDue && newData)
            r.Send = Message(station, false, lines, OutsideSummary(lines, t, now));
    }
    return r;
}

void MarkSent(const AlertResult& r, bool buoy, AlertTimes& t, double now) {
    if (!r.Send)
        return;
    if (r.Send->IsWarning)
        t.Warning = now;
    else
        t.LastAlarm = now;
    // For a buoy FirstOver becomes the alarm's time, from which OutsideSummary counts the minutes
    // of the next alarm.
    if (buoy)
        t.FirstOver = now;
}

}  // namespace vx
