// The silence rules of a moored station, the alarms that values arriving
// cannot raise: a station that sends no new sample, one channel without
// data while the others report, one channel stuck on a value. What a rule
// sees is worked out from the station's own sample times; its waiting,
// warning and repeated alarms run as the threshold rules' do, counted from
// the moment the silence began, and once it has passed a message says so.
// Pure functions: the caller gives the time, the samples and the state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "alerts/AlertRules.h"
#include "alerts/SilenceSettings.h"
#include "stations/StationTable.h"
#include "stations/T55Samples.h"

namespace vx {

// What a rule sees now.
struct SilenceVerdict {
    bool Known = false;    // something to judge: an unknown never fires
    bool Holds = false;    // the silence is there
    TDateTime Since = 0;   // when it began (holds)
    TDateTime Newest = 0;  // the newest sample
    // One text per finding ("No data since 2025-01-01 11:40",
    // "Turb: no data since ..."), and the channels named ("Turb+Fluor").
    std::vector<std::string> Lines;
    std::string What;
};

// The read interval of a station in minutes: a fixed one as set, an
// automatic one as the scheduler works it out from the page's span (four
// fifths of it, at least 5 minutes; 10 while the span is not known).
double StationIntervalMinutes(const StationStoredRecord& s);

// Minutes without a new sample after which a station counts as silent.
double SilentAfterMinutes(const SilenceSettings& s, double intervalMinutes);

// No new sample for more than SilentAfterMinutes after `newest` (the
// newest sample's time; nothing while none is stored).
SilenceVerdict StationSilence(const SilenceSettings& s, std::optional<TDateTime> newest,
                              double intervalMinutes, TDateTime now);
// Channels without a value in the last SilentSensorSamples samples, each of
// which has a value in another channel.
SilenceVerdict SensorSilence(const SilenceSettings& s, const RecentSamples& r);
// Channels that have a tolerance and stayed within it over the last
// FlatLineSamples samples, every one of them known.
SilenceVerdict FlatLine(const SilenceSettings& s, const RecentSamples& r);

// Steps the rule `kind` of `station` with what it sees now. The message
// due, if any, is to be handed to the senders: its time is already in
// `state`. A verdict not known leaves the state as it is.
AlertResult SilenceStep(const AlertSettings& timing, SilenceKind kind, const std::string& station,
                        const SilenceVerdict& v, SilenceState& state, TDateTime now);

// The rule's name in AlertMessage::Rule: "silent", "sensor", "flat".
const char* SilenceRuleName(SilenceKind kind);

}  // namespace vx
