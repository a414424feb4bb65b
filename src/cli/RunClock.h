// The clock of a command that runs on a schedule: the computer's clock, or
// (with --now) one that starts at a given time and runs on from there.
#pragma once

#include <optional>
#include <string>

#include "data/DateTime.h"
#include "data/Interfaces.h"

namespace vx::cli {

class OffsetClock final : public Clock {
  public:
    explicit OffsetClock(double offset) : offset_(offset) {}
    TDateTime Now() const override { return base_.Now() + offset_; }

  private:
    SystemClock base_;
    double offset_;
};

// "yyyy-mm-ddThh:nn[:ss]" (or a space instead of "T"), local time.
std::optional<TDateTime> ParseWhen(const std::string& text);

// "hh:nn" (hours 0-23, minutes 0-59).
bool ParseHourMinute(const std::string& text, int& hour, int& minute);

}  // namespace vx::cli
