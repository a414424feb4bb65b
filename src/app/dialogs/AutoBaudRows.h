// The rows of the "Find communication speed" dialog without the widgets:
// what a row shows of its probe, and the rules of the roles "Instr" and
// "Aux" (one row at most holds each).
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/PortProbeRoles.h"
#include "link/SerialProbe.h"

namespace vx {

// "Com33 (/dev/ttyUSB0)": the number and the device behind it.
std::string ProbePortName(const PortEntry& port);
// "Instr", "Aux" or "".
const char* ProbeRoleName(ProbeRole role);

// What one row shows: port, speed, parity, CTS, DSR, state ("Searching"
// while the probe works, else its kind) and role. A finished row shows the
// speed and parity found (empty when nothing answered).
struct AutoBaudCells {
    std::string Port, Speed, Parity, Cts, Dsr, State, Role;
};
AutoBaudCells RowCells(const PortEntry& port, const SerProbe& probe, ProbeRole role);
// The same as one text: the cells joined by ";".
std::string RowText(const AutoBaudCells& cells);

struct AutoBaudRow {
    PortEntry Port;
    ProbeRole Role = ProbeRole::None;
    bool Proposed = false;  // its finished probe has had its say on the roles
};

// Gives row `index` the role, taking it from any other row; None clears it.
void SetRole(std::vector<AutoBaudRow>& rows, std::size_t index, ProbeRole role);
// A probe seen finished for the first time proposes a role: an instrument
// "Instr", a GPS receiver "Aux", each only while no row holds it. Once
// proposed, a row is left to the user (a role taken away stays away).
void ProposeRole(std::vector<AutoBaudRow>& rows, std::size_t index, ProbeKind kind);

}  // namespace vx
