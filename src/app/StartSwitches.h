// The switches of the desktop program's first command-line argument, and
// where the ones the machine keeps are read and written.
#pragma once

#include <string>

#include "app/AppContext.h"

namespace vx {

// The first argument, upper-cased, is tested for substrings:
//   AUTODOWNDEBUG     the auto-download debug switch is set in the machine
//                     settings (AUTODOWNDEBUGOF clears it); DEBUG is then not looked at
//   DEBUG             the hidden service buttons are shown
//   FAST              the terminal is the plain memo
// Without them the machine's (or for FastPC the user's) stored switches count.
// `machinePath` is the machine settings file; writing it may fail (rights),
// which is silent, as the switch is only a debugging aid.
StartSwitches ReadStartSwitches(const std::string& firstArgument, const SettingsStore& user,
                                const std::string& machinePath);

}  // namespace vx
