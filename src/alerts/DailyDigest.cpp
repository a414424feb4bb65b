/*
 * Builds the once-a-day status mail: DigestDue says whether it is time, and ComposeDigest writes a
 * line for each station table entry, the alert log entries of the last day, and the moored
 * stations that have fallen silent. Times are TDateTime days, turned into minutes where compared
 * with the silence limit.
 */
#include "alerts/DailyDigest.h"

#include <cmath>

#include "alerts/SilenceRules.h"
#include "stations/StationList.h"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kMinutesPerDay = 1440.0;

std::string TimeText(TDateTime t) {
    return FormatDateTime(t, "yyyy-mm-dd hh:nn");
}

// "Press 10.02, Temp 8.123, ..."; "-" for a channel without a value.
std::string ValuesText(const RecentSamples& r) {
    // Uses the newest row only; it is called only for samples with at least one row.
    const SampleRow& row = r.Rows.back();
    std::string text;
    for (std::size_t c = 0; c < r.Channels.size(); ++c) {
        const bool known = c < row.Values.size() && AlertValueKnown(row.Values[c]);
        text += (text.empty() ? "" : ", ") + r.Channels[c] + " " +
                (known ? row.Texts[c] : std::string("-"));
    }
    return text;
}

// A moored station's newest sample is older than its silence limit.
bool Silent(const StationEntry& st, const RecentSamples& r, const SilenceSettings& s,
            TDateTime now) {
    if (st.S.Type != StationType::T55 || !st.S.Active || r.Rows.empty())
        return false;
    // Example: a sample 0.05 days old has been quiet 72 minutes, silent when the limit for the
    // station's interval is under 72. A station with no stored sample is never counted silent
    // here.
    const double quiet = std::round((now - r.Rows.back().Time) * kMinutesPerDay * 1e6) / 1e6;
    return quiet > SilentAfterMinutes(s, StationIntervalMinutes(st.S));
}

std::string StationLine(const StationEntry& st, const RecentSamples& r, bool silent) {
    std::string line = st.S.Name + ": ";
    if (st.S.Type == StationType::QMS2) {
        line += st.S.LastRead == 0 ? "never read"
                                   : "last read " + TimeText(st.S.LastRead) + ", profile " +
                                         std::to_string(st.S.LastProfile);
    } else if (r.Rows.empty()) {
        line += "no sample stored";
    } else {
        line += "last sample " + TimeText(r.Rows.back().Time) + ": " + ValuesText(r);
    }
    if (!st.S.Active)
        line += " (not active)";
    if (silent)
        line += " (silent)";
    if (const std::string status = StatusText(st); !status.empty())
        line += " (" + status + ")";
    return line + kCrLf;
}

}  // namespace

bool DigestDue(const AlertConfig& c, std::optional<TDateTime> lastSent, TDateTime now) {
    if (!c.Silence.Digest || c.MailServer.empty())
        return false;
    // The due time is the day's midnight plus DigestMinute: DigestMinute 420 gives 07:00 of the
    // day of now.
    const TDateTime due = std::floor(now) + c.Silence.DigestMinute / kMinutesPerDay;
    // A hair early: a time kept as days is not exact.
    if (now < due - 1e-9)
        return false;
    // Due when never sent or last sent before today's due time, so at most one digest a day once
    // its time has passed, including when the program starts after that time.
    return !lastSent || *lastSent < due - 1e-9;
}

DigestMail ComposeDigest(const StationTable& table, const std::vector<RecentSamples>& newest,
                         const std::vector<AlertLogEntry>& log, const SilenceSettings& s,
                         TDateTime now) {
    const RecentSamples none;
    std::string stations, silent;
    int silentCount = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const StationEntry& st = table[i];
        // A table entry beyond the end of newest gets no samples.
        const RecentSamples& r = i < newest.size() ? newest[i] : none;
        const bool quiet = Silent(st, r, s, now);
        stations += StationLine(st, r, quiet);
        if (quiet) {
            ++silentCount;
            // Rows is not empty here, since Silent is false for a station without samples.
            silent += st.S.Name + ": no data since " + TimeText(r.Rows.back().Time) + kCrLf;
        }
    }
    std::string alerts;
    for (const AlertLogEntry& e : log)
        if (!e.Digest && e.At > now - 1 && e.At <= now)
            alerts +=
                TimeText(e.At) + "  " + e.Subject + (e.Line.empty() ? "" : " " + e.Line) + kCrLf;
    DigestMail m;
    const std::string day = FormatDateTime(now, "yyyy-mm-dd");
    m.Subject = "Daily digest " + day + ": " +
                (silentCount == 0   ? std::string("all stations sending")
                 : silentCount == 1 ? std::string("1 silent station")
                                    : std::to_string(silentCount) + " silent stations");
    m.Body = "Stations at " + TimeText(now) + ":" + kCrLf +
             (stations.empty() ? "(none)\r\n" : stations) + kCrLf +
             "Alerts of the last 24 hours:" + kCrLf + (alerts.empty() ? "(none)\r\n" : alerts) +
             kCrLf + "Silent stations:" + kCrLf + (silent.empty() ? "(none)\r\n" : silent);
    return m;
}

}  // namespace vx
