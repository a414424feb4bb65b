/*
 * Judges a moored station's three silence rules and steps their mails. StationSilence compares the
 * newest sample time with a limit. SensorSilence and FlatLine walk each channel back from the
 * newest row (Rows.back()) to find a trailing run of empty or unchanging values. Each fills a
 * SilenceVerdict, which SilenceStep weighs against the rule's SilenceState to decide on a warning,
 * an alarm or a recovery, writing its times back. The caller must keep that state between calls,
 * since the silence is timed from the first Since stored.
 */
#include "alerts/SilenceRules.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

constexpr double kMinutesPerDay = 1440.0;
constexpr const char* kCrLf = "\r\n";

// Minutes from `then` to `now`, to a millionth of a minute: times kept as
// days are not exact, and a check on the minute must compare as on it.
double MinutesSince(TDateTime now, TDateTime then) {
    // Day fractions are not exact: a ten-minute gap may come out as 9.9999999 minutes, and
    // rounding to a millionth returns 10, so limit tests hold on the boundary.
    return std::round((now - then) * kMinutesPerDay * 1e6) / 1e6;
}

std::string TimeText(TDateTime t) {
    return FormatDateTime(t, "yyyy-mm-dd hh:nn");
}

bool Known(double v) {
    return AlertValueKnown(v);
}

double ValueAt(const SampleRow& row, std::size_t c) {
    return c < row.Values.size() ? row.Values[c] : -999;
}

std::string TextAt(const SampleRow& row, std::size_t c) {
    return c < row.Texts.size() ? row.Texts[c] : std::string();
}

// A row with no value in any channel is a station gap, not a sensor silence, so another channel
// must report in it.
bool OtherKnown(const SampleRow& row, std::size_t c) {
    for (std::size_t k = 0; k < row.Values.size(); ++k)
        if (k != c && Known(row.Values[k]))
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : separator) + p;
    return out;
}

// Empty pieces are kept ("a++b" gives three), but an empty text gives no parts, so RecoveryBody
// falls back to its general line.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= text.size() && !text.empty()) {
        const std::size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return parts;
}

// A channel's run of samples at the end of the rows: where it starts.
struct Run {
    // Start is the run's oldest row and Length its number of rows; an empty run has Start at the
    // row count.
    std::size_t Start = 0, Length = 0;
};

// Example: with five rows where the channel is empty in rows 2 to 4 and others report, the run is
// Start 2, Length 3. A row with the channel known, or with nothing known, ends it.
Run MissingRun(const RecentSamples& r, std::size_t c) {
    Run run{r.Rows.size(), 0};
    for (std::size_t i = r.Rows.size(); i-- > 0;) {
        const SampleRow& row = r.Rows[i];
        if (Known(ValueAt(row, c)) || !OtherKnown(row, c))
            break;
        run = {i, run.Length + 1};
    }
    return run;
}

// Example with tolerance 0.005 and rows, oldest first, of 12.31, 12.340, 12.343, 12.345: the last
// three span 0.005 and give Start 1, Length 3, while 12.31 would widen the range past the
// tolerance and ends the run.
Run FlatRun(const RecentSamples& r, std::size_t c, double tolerance) {
    Run run{r.Rows.size(), 0};
    double low = 0, high = 0;
    for (std::size_t i = r.Rows.size(); i-- > 0;) {
        const double v = ValueAt(r.Rows[i], c);
        if (!Known(v))
            break;
        const double lo = run.Length == 0 ? v : std::min(low, v);
        const double hi = run.Length == 0 ? v : std::max(high, v);
        // A hair over the tolerance for values that are not exact in binary.
        if (hi - lo > tolerance + 1e-9 * std::max(1.0, std::fabs(v)))
            break;
        low = lo;
        high = hi;
        run = {i, run.Length + 1};
    }
    return run;
}

AlertMessage Message(const std::string& station, SilenceKind kind, const std::string& subject,
                     const std::string& body, bool warning) {
    AlertMessage m;
    m.Subject = station + ": " + subject;
    m.Body = body;
    m.IsWarning = warning;
    m.Station = station;
    m.Rule = SilenceRuleName(kind);
    return m;
}

std::string Summary(SilenceKind kind, const SilenceVerdict& v, TDateTime now) {
    const bool one = v.Lines.size() < 2;
    switch (kind) {
        case SilenceKind::Station:
            return "No new sample for " + std::to_string(std::lround(MinutesSince(now, v.Newest))) +
                   " minutes.";
        case SilenceKind::Sensor:
            return one ? "One channel sends no data while the others do."
                       : "Several channels send no data while the others do.";
        case SilenceKind::Flat:
            return one ? "One channel keeps the same value."
                       : "Several channels keep the same value.";
    }
    return {};
}

std::string AlertBody(SilenceKind kind, const SilenceVerdict& v, TDateTime now) {
    std::string body;
    for (const std::string& line : v.Lines)
        body += "Alarm: " + line + ". " + kCrLf;
    return body + kCrLf + Summary(kind, v, now);
}

// Writes one "Info:" line per channel saved in state.What; a station silence, or a state that
// names no channel, gets the single "Data again" line.
std::string RecoveryBody(SilenceKind kind, const SilenceState& state, TDateTime newest) {
    const std::string since = " since " + TimeText(newest) + ". " + kCrLf;
    if (kind == SilenceKind::Station)
        return "Info: Data again" + since;
    std::string body;
    const char* what = kind == SilenceKind::Sensor ? ": data again" : ": changing again";
    for (const std::string& channel : Split(state.What, '+'))
        body += "Info: " + channel + what + since;
    return body.empty() ? "Info: Data again" + since : body;
}

}  // namespace

const char* SilenceRuleName(SilenceKind kind) {
    switch (kind) {
        case SilenceKind::Station:
            return "silent";
        case SilenceKind::Sensor:
            return "sensor";
        case SilenceKind::Flat:
            return "flat";
    }
    return "";
}

double StationIntervalMinutes(const StationStoredRecord& s) {
    if (s.Interval > 0)
        return s.Interval;
    // A span of 30 gives 24 minutes, a span of 5 gives the floor of 5, and an unknown span gives
    // 10.
    return s.Span > 0 ? std::max(5.0, 0.8 * s.Span) : 10.0;
}

double SilentAfterMinutes(const SilenceSettings& s, double intervalMinutes) {
    return std::max(s.SilentIntervals * intervalMinutes, s.SilentMinMinutes);
}

SilenceVerdict StationSilence(const SilenceSettings& s, std::optional<TDateTime> newest,
                              double intervalMinutes, TDateTime now) {
    SilenceVerdict v;
    // No sample, or a time of zero or less, leaves the verdict unknown, so SilenceStep keeps its
    // state.
    if (!newest || *newest <= 0)
        return v;
    v.Known = true;
    v.Newest = *newest;
    const double limit = SilentAfterMinutes(s, intervalMinutes);
    if (MinutesSince(now, *newest) <= limit)
        return v;
    v.Holds = true;
    // Since is the moment the limit ran out, so the warning delay counts from then and not from
    // the last sample; a gap exactly at the limit is not silent yet.
    v.Since = *newest + limit / kMinutesPerDay;
    v.Lines.push_back("No data since " + TimeText(*newest));
    return v;
}

SilenceVerdict SensorSilence(const SilenceSettings& s, const RecentSamples& r) {
    SilenceVerdict v;
    const std::size_t n = static_cast<std::size_t>(std::max(1, s.SilentSensorSamples));
    if (r.Channels.empty() || r.Rows.size() < n)
        return v;
    v.Known = true;
    v.Newest = r.Rows.back().Time;
    std::vector<std::string> names;
    for (std::size_t c = 0; c < r.Channels.size(); ++c) {
        const Run run = MissingRun(r, c);
        if (run.Length < n)
            continue;
        // Onset is the run's n-th row, where the run first reached the threshold. With n = 3 and a
        // run from row 10, the silence counts from row 12 while the line names row 10. Since keeps
        // the earliest onset over all the channels.
        const TDateTime onset = r.Rows[run.Start + n - 1].Time;
        v.Since = v.Holds ? std::min(v.Since, onset) : onset;
        v.Holds = true;
        names.push_back(r.Channels[c]);
        v.Lines.push_back(r.Channels[c] + ": no data since " + TimeText(r.Rows[run.Start].Time));
    }
    v.What = Joined(names, "+");
    return v;
}

SilenceVerdict FlatLine(const SilenceSettings& s, const RecentSamples& r) {
    SilenceVerdict v;
    // At least two samples, as one value is always within any tolerance.
    const std::size_t n = static_cast<std::size_t>(std::max(2, s.FlatLineSamples));
    if (r.Channels.empty() || r.Rows.size() < n)
        return v;
    v.Known = true;
    v.Newest = r.Rows.back().Time;
    std::vector<std::string> names;
    for (std::size_t c = 0; c < r.Channels.size(); ++c) {
        const std::optional<double> tolerance = FlatToleranceOf(s, r.Channels[c]);
        if (!tolerance)
            continue;
        const Run run = FlatRun(r, c, *tolerance);
        if (run.Length < n)
            continue;
        const TDateTime onset = r.Rows[run.Start + n - 1].Time;
        v.Since = v.Holds ? std::min(v.Since, onset) : onset;
        v.Holds = true;
        names.push_back(r.Channels[c]);
        v.Lines.push_back(r.Channels[c] + ": stuck at " + TextAt(r.Rows.back(), c) + " since " +
                          TimeText(r.Rows[run.Start].Time));
    }
    v.What = Joined(names, "+");
    return v;
}

AlertResult SilenceStep(const AlertSettings& timing, SilenceKind kind, const std::string& station,
                        const SilenceVerdict& v, SilenceState& state, TDateTime now) {
    AlertResult r;
    // Unknown: the state stays, and the result repeats the stored state clamped to 0 to 3.
    if (!v.Known) {
        r.State = static_cast<AlertState>(std::clamp(state.State, 0, 3));
        return r;
    }
    if (!v.Holds) {
        // Passed: a message only where one about the silence went out.
        if (state.Warning != 0 || state.LastAlarm != 0)
            r.Send = Message(station, kind, "Back to normal.", RecoveryBody(kind, state, v.Newest),
                             false);
        // Clearing the state lets a new silence start its timing and its warning afresh.
        state = SilenceState{};
        return r;
    }
    // Since is taken once, at the first step that sees the silence, so later onsets do not move
    // the timing.
    if (state.Since == 0)
        state.Since = v.Since;
    state.What = v.What;
    r.State = AlertState::Above;
    const double silent = MinutesSince(now, state.Since);
    // With WarnMinutes 30 and AlarmMinutes 60, the state is Above up to 30 minutes and the first
    // warning goes out just past 30. The first alarm comes only at a later step past 60, as the
    // step that warns never also alarms.
    if (silent > timing.WarnMinutes) {
        r.State = AlertState::Warning;
        if (state.Warning == 0) {
            r.Send = Message(station, kind, "First warning.", AlertBody(kind, v, now), true);
            state.Warning = now;
        } else if (silent > timing.AlarmMinutes) {
            r.State = AlertState::Alarm;
            if (state.LastAlarm == 0 ||
                MinutesSince(now, state.LastAlarm) >= timing.AlarmMinutes - timing.WarnMinutes) {
                r.Send = Message(station, kind, "Alarm!", AlertBody(kind, v, now), false);
                state.LastAlarm = now;
            }
        }
    }
    state.State = static_cast<int>(r.State);
    return r;
}

}  // namespace vx
