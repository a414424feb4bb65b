// vx800sim gsm: a GSM modem that takes short messages, on a pseudo-terminal.
#pragma once

#include <csignal>

namespace vx::sim {

extern const char* const kGsmHelp;
int RunGsmCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop);

}  // namespace vx::sim
