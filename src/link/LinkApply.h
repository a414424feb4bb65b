// The stored link settings put on the port objects: at start-up, and after
// the communication parameters changed, with the ports closed and opened
// again as the change needs.
#pragma once

#include <functional>

#include "data/AppSettings.h"
#include "link/CommParams.h"
#include "link/InstrumentPort.h"

namespace vx {

// The instrument port: serial number or network peer, line settings,
// HTTP mode and credentials, radio dongle.
void ApplyInstSettings(const AppSettings& v, InstrumentPort& inst);
// The auxiliary port: serial number, line settings, UDP output.
void ApplyAuxSettings(const AppSettings& v, InstrumentPort& aux);

// After OK: a changed instrument port is closed and set again; a changed
// auxiliary port, or one on the instrument's port number, is closed. Then
// the instrument port is opened unless it is open or connecting, and the
// auxiliary port is opened when it has a port number (closed otherwise).
// True when the auxiliary port is set (the sonar output can run).
bool ReopenAfterCommParams(const AppSettings& v, const CommChanges& c, InstrumentPort& inst,
                           InstrumentPort& aux);

// Runs `run` (the port probe, which opens the serial ports itself) with both
// ports closed; those that were open or connecting are opened again after.
void WithPortsClosed(InstrumentPort& inst, InstrumentPort& aux, const std::function<void()>& run);

}  // namespace vx
