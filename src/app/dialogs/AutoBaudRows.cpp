/*
 * Turns a port and its probe into the text of one row, and keeps the roles Instr and Aux on one
 * row at most. RowCells reads the probe's live values while the probe works, and its final values
 * afterwards. SetRole and ProposeRole only change the Role and Proposed fields of the row vector.
 */
#include "app/dialogs/AutoBaudRows.h"

#include <algorithm>

namespace vx {

std::string ProbePortName(const PortEntry& port) {
    return "Com" + std::to_string(port.Number) + " (" + port.Device + ")";
}

const char* ProbeRoleName(ProbeRole role) {
    switch (role) {
        case ProbeRole::Instr:
            return "Instr";
        case ProbeRole::Aux:
            return "Aux";
        case ProbeRole::None:
            break;
    }
    return "";
}

AutoBaudCells RowCells(const PortEntry& port, const SerProbe& probe, ProbeRole role) {
    AutoBaudCells c;
    c.Port = ProbePortName(port);
    // Working is read first: once it is false the result is complete.
    const bool working = probe.Working();
    // While the probe works, these are the speed and parity being tried; afterwards they are the
    // ones found. A speed of 0 and a parity of ' ' both show as empty cells.
    const std::uint32_t speed = working ? probe.CurrentSpeed() : probe.Speed();
    const char parity = working ? probe.CurrentParity() : probe.Parity();
    c.Speed = speed == 0 ? std::string() : std::to_string(speed);
    c.Parity = parity == ' ' ? std::string() : std::string(1, parity);
    c.Cts = probe.CtsText();
    c.Dsr = probe.DsrText();
    c.State = working ? "Searching" : ProbeKindName(probe.Kind());
    c.Role = ProbeRoleName(role);
    return c;
}

std::string RowText(const AutoBaudCells& c) {
    return c.Port + ";" + c.Speed + ";" + c.Parity + ";" + c.Cts + ";" + c.Dsr + ";" + c.State +
           ";" + c.Role;
}

void SetRole(std::vector<AutoBaudRow>& rows, std::size_t index, ProbeRole role) {
    if (index >= rows.size())
        return;
    // Removing the role from every holder first keeps it on one row at most. None skips this and
    // only empties the chosen row.
    if (role != ProbeRole::None)
        for (AutoBaudRow& r : rows)
            if (r.Role == role)
                r.Role = ProbeRole::None;
    rows[index].Role = role;
}

void ProposeRole(std::vector<AutoBaudRow>& rows, std::size_t index, ProbeKind kind) {
    if (index >= rows.size() || rows[index].Proposed)
        return;
    rows[index].Proposed = true;
    const ProbeRole role = kind == ProbeKind::Instrument ? ProbeRole::Instr
                           : kind == ProbeKind::Gps      ? ProbeRole::Aux
                                                         : ProbeRole::None;
    // A row the user already gave a role keeps it, and other kinds propose nothing. Proposed is
    // already set, so the row is not asked again.
    if (role == ProbeRole::None || rows[index].Role != ProbeRole::None)
        return;
    const bool held = std::any_of(rows.begin(), rows.end(),
                                  [role](const AutoBaudRow& r) { return r.Role == role; });
    if (!held)
        rows[index].Role = role;
}

}  // namespace vx
