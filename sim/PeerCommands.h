// The vx800sim subcommands of the other devices a serial port may have:
// "gps" (an NMEA talker) and "modem" (a Hayes-command modem).
#pragma once

#include <csignal>

namespace vx::sim {

// argv[1] is the subcommand. Both serve on a pseudo-terminal until `stop`
// becomes non-zero and return the exit code; "--help" prints their help.
int RunGpsCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop);
int RunModemCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop);

// "--only-at SPEEDPARITY" in the help of every subcommand that has it.
extern const char* const kOnlyAtHelp;

}  // namespace vx::sim
