// A profile export sent on the auxiliary port instead of to a file.
#pragma once

#include <string>
#include <vector>

#include "link/InstrumentPort.h"

namespace vx {

// The auxiliary port can carry an export: a serial port is set, or its
// output goes as UDP datagrams.
bool AuxUsable(const InstrumentPort& aux);

struct AuxSendResult {
    bool Ok = true;
    std::string Error;  // names the port
};

// Sends each piece as one transmission, then (when `endWithEmptyLine`) an
// empty line. The instrument port is closed first when it uses the same
// serial port, and opened again afterwards; the auxiliary port is opened
// for the export and closed again when it was not open before.
AuxSendResult SendProfileOnAux(InstrumentPort& aux, InstrumentPort& inst,
                               const std::vector<std::string>& pieces, bool endWithEmptyLine);

}  // namespace vx
