// An instrument clock's offset from UTC as the exports and their dialogs
// write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// "UTC+02:00", "UTC-03:30".
std::string UtcOffsetText(int minutes);
// "+02:00" as the desktop dialogs show a remembered offset.
std::string UtcOffsetField(int minutes);

// "+2", "-3.5", "+05:30", "0": hours east of Greenwich, from -14 to +14, a
// whole number of minutes; "," may stand for the decimal point.
std::optional<int> ParseUtcOffset(std::string_view text);

// The message for a text ParseUtcOffset refuses.
inline constexpr const char* kInvalidUtcOffset =
    "The offset from UTC is hours from -14 to +14, such as +2 or -03:30.";

}  // namespace vx
