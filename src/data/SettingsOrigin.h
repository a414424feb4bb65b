// Where a setting is read from. The user's own file follows
// $XDG_CONFIG_HOME (SettingsStore.h); the machine-wide files follow the
// XDG rule for $XDG_CONFIG_DIRS: a list of folders, most important first,
// /etc/xdg when the list is unset or empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SettingsStore.h"

namespace vx {

// The absolute folders of a $XDG_CONFIG_DIRS value (":"-separated; relative
// entries are ignored), or /etc/xdg when there are none.
std::vector<std::string> ConfigDirsFor(std::string_view xdgConfigDirs);
// The same for the environment of this process.
std::vector<std::string> MachineConfigDirs();

// <folder>/QXP/<fileName> in the first of `dirs` that has that file, or in
// the first of them when none has it (where it is to be created).
std::string MachineFileIn(const std::vector<std::string>& dirs, std::string_view fileName);

// The files a setting is read from, in order: the first that holds a
// value gives it. QXP/FastPC is looked for in the user's file, then in the
// machine-wide one; QXP/AutoDownloadDebug only in the machine-wide one;
// every other setting in the user's file. (The alert settings have rules
// of their own: alerts/AlertStorage.h.)
std::vector<std::string> SettingSources(std::string_view section, std::string_view name,
                                        const std::string& userPath,
                                        const std::string& machinePath);

struct SettingOrigin {
    std::optional<SettingValue> Value;  // nothing: none of the files holds it
    std::string Path;                   // the file it was read from
};

// The value of the first of `files` that holds the setting. Files that do
// not exist or cannot be read are passed over.
SettingOrigin ReadSettingFrom(const std::vector<std::string>& files, std::string_view section,
                              std::string_view name);

}  // namespace vx
