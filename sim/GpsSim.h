// A GPS receiver on a serial line: it talks without being asked, a GGA and
// an RMC sentence (NMEA 0183, with checksums) at a fixed rate, and ignores
// whatever it is sent.
#pragma once

#include <string>
#include <string_view>

#include "data/DateTime.h"
#include "sim/LinePeer.h"
#include "sim/SerialLine.h"

namespace vx::sim {

struct GpsOptions {
    int baud = 4800;           // NMEA 0183 speed; the output is paced at it
    double ratePerSecond = 1;  // fixes a second
    std::string talker = "GP";
    double latitude = 60.3913;        // decimal degrees, north positive
    double longitude = 5.3221;        // east positive
    TDateTime clockAtZero = 46156.5;  // UTC at time 0 (2026-05-14 12:00)
};

// "*hh": the XOR of every character between "$" and "*", as two hex digits.
std::string NmeaChecksum(std::string_view body);

class GpsSim final : public LinePeer {
  public:
    explicit GpsSim(GpsOptions options = {});

    void Receive(std::string_view, double now) override { Advance(now); }
    void Advance(double now) override;
    std::string TakeOutput(double now) override;
    double NextEventTime() const override;

    // The sentences of the fix at `t` seconds, each ending in CR LF.
    std::string Fix(double t) const;
    const GpsOptions& Options() const { return options_; }

  private:
    GpsOptions options_;
    TxLine line_;
    double nextFix_ = 0;
};

}  // namespace vx::sim
