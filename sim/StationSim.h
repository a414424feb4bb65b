// A network station as its web server answers: a moored sensor station
// (T55) with four pages of its latest samples, or a profiling buoy (QMS2)
// with its clock, its status and the dump of its last profile. The samples
// change with the time asked for; the simulator has no clock of its own.
#pragma once

#include <string>
#include <string_view>

#include "data/DateTime.h"

namespace vx::sim {

enum class StationKind { T55, QMS2 };

struct StationSimOptions {
    StationKind Kind = StationKind::T55;
    // Basic authorization is required when both are given.
    std::string User, Password;
    unsigned Seed = 1;
    // T55: a sample every SampleMinutes; a page holds PageSamples of them.
    int SampleMinutes = 10;
    int PageSamples = 7;
    // QMS2: a profile every ProfileMinutes, starting ProfileStartMinute after
    // midnight and lasting ProfileDurationMinutes; RecordsPerProfile lines.
    int ProfileMinutes = 60;
    int ProfileStartMinute = 10;
    int ProfileDurationMinutes = 15;
    int RecordsPerProfile = 40;
    // The station's clock runs this many days ahead of the caller's.
    double ClockAheadDays = 0;

    // T55 faults, counted in samples from Start: sample 0 is the newest at
    // Start, sample 1 the next. StopAfter >= 0: no sample after sample
    // StopAfter (the pages keep listing the samples up to it; -1: no
    // stop). From sample FaultFrom on, the CTD page's channel DeadChannel
    // reads -999 and StuckChannel keeps the value it had at sample
    // FaultFrom. Channels are named as in the page's "#Date" line (Press,
    // Temp, Cond, Sal, Turb, Fluor, Oxygen), in any letter case.
    TDateTime Start = 0;
    int StopAfter = -1;
    int FaultFrom = 0;
    std::string DeadChannel, StuckChannel;
};

// The channels of the CTD page, in its column order.
inline constexpr const char* kT55CtdChannels[] = {"Press", "Temp",  "Cond",  "Sal",
                                                  "Turb",  "Fluor", "Oxygen"};
// The channel of that name (any letter case), or -1.
int T55CtdChannel(std::string_view name);

class StationSim {
  public:
    explicit StationSim(StationSimOptions options) : o_(std::move(options)) {}

    // The whole reply (status line, headers, empty line, body) to one HTTP
    // request, at the local time `now`.
    std::string HttpReply(std::string_view request, TDateTime now) const;

    // The page bodies.
    std::string T55Page(int kind, TDateTime now) const;  // 0 CTS, 1 CURR, 2 OX1, 3 OX2
    std::string QmsClock(TDateTime now) const;
    std::string QmsStatus(TDateTime now) const;
    std::string QmsDump(TDateTime now) const;

    // T55: the time of the newest sample on a page at `now`.
    TDateTime NewestSample(TDateTime now) const;
    // T55: the time of sample `number` counted from Start (0: the newest at
    // Start).
    TDateTime SampleTime(int number) const;
    // QMS2: the number of the last completed profile, and when it started.
    int ProfileNumber(TDateTime now) const;
    TDateTime ProfileStart(int number) const;
    const StationSimOptions& Options() const { return o_; }

  private:
    bool Authorized(std::string_view request) const;
    StationSimOptions o_;
};

}  // namespace vx::sim
