// Where the alert rules plug into a station read. The reader hands them
// each station's new values after a read; they answer with an alarm state
// (0 nothing, 1 above a limit, 2 warning sent, 3 alarm sent) and may send
// messages meanwhile. Without rules nothing is ever raised.
#pragma once

#include <string>

#include "data/DateTime.h"
#include "stations/StationTable.h"

namespace vx {

// The reference station's last values (-999 while unknown).
struct ReferenceValues {
    double Turbidity = -999, Fluorescence = -999, Oxygen = -999;
    bool AnyKnown() const {
        return Turbidity > kKnownAbove || Fluorescence > kKnownAbove || Oxygen > kKnownAbove;
    }
};

class AlertRules {
  public:
    virtual ~AlertRules() = default;
    // A slave after a successful read, against its reference.
    virtual int RelativeCheck(StationEntry& station, const ReferenceValues& reference,
                              TDateTime now) = 0;
    // Any station after a successful read; `newData`: a new buoy profile or a page read.
    virtual int AbsoluteCheck(StationEntry& station, bool newData, TDateTime now) = 0;
    // A buoy profile file: its high and low values and profile number go
    // into the station's run-time part.
    virtual void ScanProfileFile(StationEntry& station, const std::string& path) = 0;
    // The silence rules of a moored station: after each of its reads
    // (`afterRead`: new samples may be stored) and once a minute between
    // reads. They keep their state in the station's run-time part and
    // answer with the highest state of them (0 nothing, 1 silent, 2 warning
    // sent, 3 alarm sent).
    virtual int SilenceCheck(StationEntry&, bool /*afterRead*/, TDateTime) { return 0; }
    // Once a minute between reads, with the whole table (the daily digest).
    virtual void Watch(const StationTable&, TDateTime) {}
};

class NoAlertRules final : public AlertRules {
  public:
    int RelativeCheck(StationEntry&, const ReferenceValues&, TDateTime) override { return 0; }
    int AbsoluteCheck(StationEntry&, bool, TDateTime) override { return 0; }
    void ScanProfileFile(StationEntry&, const std::string&) override {}
};

}  // namespace vx
