// The instrument page's "&Setup": the communication parameters dialog and
// what OK does to the settings, the port bindings and the two ports.
#pragma once

#include <QWidget>
#include <functional>

#include "app/AppContext.h"
#include "app/dialogs/CommSettingsDialog.h"

namespace vx {

// What OK changed, and whether the auxiliary port is set afterwards.
using CommSetupApplied = std::function<void(const CommChanges& changes, bool auxSet)>;

// Shows the dialog; on OK applies it (ApplyCommSetup) and then tells
// `applied`. True on OK.
bool RunCommSetup(QWidget* parent, AppContext& app, const CommSetupApplied& applied = {});

// OK of the dialog: the changed settings written, the bindings of the port
// map replaced, the ports set and opened again as the changes need, and the
// slow-computer switch stored (with its restart notice).
// `auxSet` (when given) says whether the auxiliary port is set afterwards.
CommChanges ApplyCommSetup(AppContext& app, const CommParamForm& form, const FastPcChoice& fastPc,
                           bool* auxSet = nullptr);

// The terminal's "Display calculated values": under each data line the
// values derived with the "Calc values" settings as they are at the time;
// the air pressure of instrument header lines is noted for "Air pressure
// from instrument".
void InstallCalculatedValues(AppContext& app);

// The settings file of the machine-wide switches the context uses.
std::string MachineSwitchesPath(const AppContext& app);

}  // namespace vx
