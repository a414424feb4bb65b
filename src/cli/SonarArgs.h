// Arguments the sonar and profile commands share: times, angles, numbers.
#pragma once

#include <optional>
#include <string>

#include "data/DateTime.h"

namespace vx::cli {

// "yyyy-mm-dd hh:nn:ss" (the time part may be left out), or nothing.
std::optional<TDateTime> ParseTimeArgument(const std::string& text);
// A decimal number in "." notation, the whole text, or nothing.
std::optional<double> ParseNumberArgument(const std::string& text);

// The current time on this machine, local and UTC.
TDateTime LocalNow();
TDateTime UtcNow();

}  // namespace vx::cli
