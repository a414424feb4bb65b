// The "Find communication speed" dialog: probes every serial port of the
// machine at once and lets the user give the ports the roles "Instr" and
// "Aux".
#pragma once

#include <optional>
#include <vector>

#include "link/Transport.h"

class QWidget;

namespace vx {

class Trace;

enum class ProbeRole { None, Instr, Aux };

// One row of the dialog after OK: the port, the speed and parity the probe
// found (Speed 0 and Parity ' ' when nothing answered) and the role.
struct ProbeAssignment {
    int Port = 0;
    int Speed = 0;
    char Parity = ' ';  // 'e' (7 data bits) or 'n' (8 data bits)
    ProbeRole Role = ProbeRole::None;
};

// Probes `ports` (the instrument port `firstPort` first) in the dialog; the
// rows on OK, nothing on Cancel.
std::optional<std::vector<ProbeAssignment>> RunAutoBaud(QWidget* parent,
                                                        const std::vector<PortEntry>& ports,
                                                        int firstPort, Trace& log);

}  // namespace vx
