// The instrument page's "&Setup": the communication parameters dialog and
// what OK does to the settings, the port bindings and the two ports.
#pragma once

#include <QWidget>

#include "app/AppContext.h"
#include "app/dialogs/CommParamDlg.h"

namespace vx {

// Shows the dialog; on OK applies it (ApplyCommSetup). True on OK.
bool RunCommSetup(QWidget* parent, AppContext& app);

// OK of the dialog: the changed settings written, the bindings of the port
// map replaced, the ports set and opened again as the changes need, and the
// slow-computer switch stored (with its restart notice).
CommChanges ApplyCommSetup(AppContext& app, const CommParamForm& form, const FastPcChoice& fastPc);

// The settings file of the machine-wide switches the context uses.
std::string MachineSwitchesPath(const AppContext& app);

}  // namespace vx
