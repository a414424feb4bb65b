// Connects the settings store to a session: the start-up values that steer
// computations, the selection's mask choice (stored the moment it changes)
// and the minimum-depth mask dialog.
#pragma once

#include <string>
#include <string_view>

#include "AppSettings.h"
#include "Session.h"
#include "SettingsStore.h"

namespace vx {

void ApplyAppSettings(const AppSettings& settings, Session& s);

// Reads Select/Mask0Depth and writes it back whenever the selection dialog
// changes it. The store must outlive the session's use of it.
void ConnectSelectionSettings(Session& s, SettingsStore& store);

// The minimum-depth mask dialog: the value shown (one decimal) and its OK.
// Text that is no number changes nothing and gives false.
std::string MinDepthMaskText(const Session& s);
bool SetMinDepthMask(Session& s, SettingsStore& store, std::string_view text);

}  // namespace vx
