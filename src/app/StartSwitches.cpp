/*
 * Upper-cases the first argument and looks for switch words in it, falling back to the switches
 * kept in the machine and user settings.
 */
#include "app/StartSwitches.h"

#include <algorithm>
#include <cctype>

namespace vx {

StartSwitches ReadStartSwitches(const std::string& firstArgument, const SettingsStore& user,
                                const std::string& machinePath) {
    std::string arg = firstArgument;
    std::transform(arg.begin(), arg.end(), arg.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto has = [&](const char* word) { return arg.find(word) != std::string::npos; };

    const std::unique_ptr<FileSettingsStore> machine = OpenMachineSettings(machinePath);
    const MachineSwitches stored = ReadMachineSwitches(user, machine.get());

    StartSwitches s;
    // AUTODOWNDEBUG contains DEBUG, and AUTODOWNDEBUGOF contains AUTODOWNDEBUG. So the longer word
    // decides on or off here, and DEBUG is tested only in the other branch.
    if (has("AUTODOWNDEBUG")) {
        s.AutoDownloadDebug = !has("AUTODOWNDEBUGOF");
        WriteMachineSwitch(machinePath, "AutoDownloadDebug", s.AutoDownloadDebug);
    } else {
        s.AutoDownloadDebug = stored.AutoDownloadDebug;
        s.DebugButtons = has("DEBUG");
    }
    s.FastPC = has("FAST") || stored.FastPC;
    return s;
}

}  // namespace vx
