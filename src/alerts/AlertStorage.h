// Where the alert settings are kept: in the user's settings file, or, for
// the administrator (root), in a machine-wide file of their own once the
// administrator has saved them there. That file is private to its owner
// (mode 0600: it holds the SIM PIN and the mail account), apart from the
// machine-wide switches every user reads.
#pragma once

#include <string>

#include "alerts/AlertConfig.h"

namespace vx {

struct AlertPlace {
    std::string UserPath;     // the user's settings file
    std::string MachinePath;  // the machine-wide alert settings file
    bool Admin = false;       // settings go to the machine-wide file
};

// The machine-wide alert settings: QXP/VxAlerts.conf in the first folder of
// $XDG_CONFIG_DIRS that has it (default /etc/xdg).
std::string MachineAlertSettingsPath();

// The user's file and the machine-wide alert file; Admin when running as root.
AlertPlace DefaultAlertPlace();

// The file the settings of `place` are read from: for the administrator
// the machine-wide file when it holds alert settings, else the user's
// file. The user's settings are never copied anywhere by reading them.
std::string AlertSettingsPath(const AlertPlace& place);

// The settings of `place` (AlertSettingsPath); missing files give the defaults.
AlertConfig LoadAlertConfig(const AlertPlace& place);

// Writes every value and "Admin" (the administrator's to the machine-wide
// file); false with the reason in `error`.
bool SaveAlertConfig(const AlertPlace& place, const AlertConfig& c, std::string& error);

// The turbidity unit chosen in the user's settings (0 FTU, 1 NTU).
int StoredTurbUnit(const SettingsStore& store);

}  // namespace vx
