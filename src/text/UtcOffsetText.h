// An instrument clock's offset from UTC as the exports and their dialogs
// write it.
#pragma once

#include <string>

namespace vx {

// "UTC+02:00", "UTC-03:30".
std::string UtcOffsetText(int minutes);
// "+02:00" as the desktop dialogs show a remembered offset.
std::string UtcOffsetField(int minutes);

}  // namespace vx
