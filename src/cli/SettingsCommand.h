// vx800 settings: reads and changes the settings store of the desktop
// program, so that a machine without a display can be set up.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* SettingsHelp();
// The arguments after "settings"; what is asked goes to `out`, messages to `err`.
int RunSettings(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace vx::cli
