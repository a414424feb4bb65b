// "vx800sim station": a simulated network station on a local web port.
#pragma once

#include <csignal>

namespace vx::sim {

extern const char* const kStationHelp;
int RunStationCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop);

}  // namespace vx::sim
