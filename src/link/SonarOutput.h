// The live sonar relay: every instrument line (or every record of a live
// download) goes out on the auxiliary port as one sentence in the chosen
// format, serial or as UDP datagrams, while the output is switched on.
// The instrument input has priority: while it is backed up, measurements
// are dropped, not queued.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "text/SonarSentences.h"
#include "link/LiveLine.h"
#include "link/InstrumentPort.h"

namespace vx {

class SonarOutput {
  public:
    // Nothing is built while more than this many bytes wait on the instrument port.
    static constexpr std::uint32_t kInstrumentBacklog = 30;

    SonarOutput(InstrumentPort& aux, InstrumentPort& inst) : aux_(aux), inst_(inst) {}

    bool On = false;
    int Format = 0;  // 0..9, as SonarSentence numbers them
    // The clock, the ids and the GPS position of the sentences.
    std::function<SonarContext()> Context;
    // Depth of the line's salinity, temperature and pressure (the open
    // file's depth method and series).
    DepthOf Depth;
    // True while a live download sends its records itself: its lines then
    // do not go out a second time from the terminal.
    std::function<bool()> RecordsRelayed;

    // A completed terminal line. "TRYX VX800 echo" sends it as it is;
    // the other formats send the measurement it gives, if any.
    void OutputLine(const std::string& line);
    // A record of a live download (depth by the depth method).
    void OutputRecord(const SonarValues& record);
    // The sentence of a measurement, sent when `send` is true. Nothing is
    // built (empty result) while the instrument input is backed up and
    // `send` is true.
    std::string OutputValues(const SonarValues& v, bool send);

    // The values kept from line to line.
    LiveValues& Values() { return values_; }
    long long Sent() const { return sent_; }
    long long Dropped() const { return dropped_; }

  private:
    void Send(const std::string& bytes);

    InstrumentPort& aux_;
    InstrumentPort& inst_;
    LiveValues values_;
    long long sent_ = 0;
    long long dropped_ = 0;
};

}  // namespace vx
