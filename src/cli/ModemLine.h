// The serial line of a modem or a communication unit, for the commands that
// drive one (answer, burst, callrun, lx560).
#pragma once

#include <string>

#include "link/PosixFactory.h"
#include "link/InstrumentPort.h"

namespace vx::cli {

// `device` bound to the command's port at `baud`, 8 data bits, no parity,
// traced, and opened. An empty device leaves the port unbound and closed:
// network stations open connections of their own. False, with a message
// naming the command and the device, when the port does not open.
bool OpenModemLine(PosixTransportFactory& factory, InstrumentPort& comm, Trace& trace,
                   const std::string& device, int baud, const char* command);

}  // namespace vx::cli
