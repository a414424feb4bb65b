// vx800 probe: what is connected to the machine's serial ports, and at
// which speed and parity.
#pragma once

#include <string>
#include <vector>

#include "link/Transport.h"

namespace vx::cli {

int RunProbe(const std::vector<std::string>& args, bool verbose);

// Port numbers for devices named on the command line: the number the port
// list gives a device of its kind (ttyUSB0 -> 33), other devices (pseudo-
// terminals, links) the free numbers from 97 on.
std::vector<PortEntry> NumberDevices(const std::vector<std::string>& devices);

}  // namespace vx::cli
