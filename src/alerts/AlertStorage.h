// Where the alert settings are kept: in the user's settings file, or, for
// the administrator (root), in the machine-wide settings file, which then
// holds them for every user of the computer.
#pragma once

#include <string>

#include "alerts/AlertConfig.h"

namespace vx {

struct AlertPlace {
    std::string UserPath;     // the user's settings file
    std::string MachinePath;  // the machine-wide settings file
    bool Admin = false;       // settings go to the machine-wide file
};

// The user's and the machine's settings files; Admin when running as root.
AlertPlace DefaultAlertPlace();

// The settings of `place`. The administrator reads the machine-wide file;
// when it holds none, the user's settings are read and at once written to
// the machine-wide file. Missing files give the defaults.
AlertConfig LoadAlertConfig(const AlertPlace& place);

// Writes every value and "Admin"; false with the reason in `error`.
bool SaveAlertConfig(const AlertPlace& place, const AlertConfig& c, std::string& error);

// The turbidity unit chosen in the user's settings (0 FTU, 1 NTU).
int StoredTurbUnit(const SettingsStore& store);

}  // namespace vx
