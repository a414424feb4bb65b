/*
 * Handles the stored FastPC switch. LoadFastPcChoice builds the page state from the user and
 * machine stores. CommitFastPcChoice writes the edited state back and decides whether a restart
 * notice is due. CanWriteMachineSettings decides whether the machine option can be offered.
 */
#include "FastPcChoice.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace vx {

namespace {

constexpr std::string_view kFastPC = "FastPC";

}  // namespace

bool CanWriteMachineSettings(const std::string& machinePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(machinePath);
    if (fs::exists(p, ec))
        return ::access(p.c_str(), W_OK) == 0;
    // A missing file (and folders) can be made where the nearest existing
    // folder above it is writable.
    for (p = p.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p, ec))
            return fs::is_directory(p, ec) && ::access(p.c_str(), W_OK | X_OK) == 0;
        // The parent of a root path is the root itself, so without this stop the loop would never
        // end.
        if (p == p.root_path())
            break;
    }
    return false;
}

FastPcChoice LoadFastPcChoice(const SettingsStore& user, const SettingsStore* machine,
                              bool machineWritable) {
    FastPcChoice c;
    c.MachineFast = machine && machine->ReadBool(kCompanySection, kFastPC, false);
    c.Locked = !user.HasValue(kCompanySection, kFastPC);
    // The effective value is the user's own, or the machine default when the user has none; Adapt
    // is its negation.
    c.Adapt = !user.ReadBool(kCompanySection, kFastPC, c.MachineFast);
    c.MachineWritable = machineWritable;
    c.ForMachine = false;
    return c;
}

RestartNotice CommitFastPcChoice(const FastPcChoice& choice, SettingsStore& user,
                                 const std::string& machinePath, bool runningFast,
                                 std::string* error) {
    const bool wasFast = user.ReadBool(kCompanySection, kFastPC, choice.MachineFast);
    const bool fast = !choice.Adapt;
    bool machineFast = choice.MachineFast;
    if (choice.ForMachine && choice.MachineWritable) {
        if (fast != choice.MachineFast && WriteMachineSwitch(machinePath, kFastPC, fast, error))
            machineFast = fast;
        // When the machine now holds the chosen value, the user's own value is dropped; otherwise
        // it is kept so the choice still takes effect.
        if (machineFast == fast)
            user.DeleteValue(kCompanySection, kFastPC);
        else
            user.WriteBool(kCompanySection, kFastPC, fast);  // the machine could not take it
    } else if (fast != choice.MachineFast || !choice.Locked) {
        const auto stored = user.Read(kCompanySection, kFastPC);
        // The value is written only when it is missing or different, so an unchanged choice leaves
        // the store untouched.
        if (!stored || user.ReadBool(kCompanySection, kFastPC, !fast) != fast)
            user.WriteBool(kCompanySection, kFastPC, fast);
    } else {
        user.DeleteValue(kCompanySection, kFastPC);
    }
    const bool nowFast = user.ReadBool(kCompanySection, kFastPC, machineFast);
    // Example: the program runs slow (runningFast false) and the stored value goes from false to
    // true, which gives Unadapt; switching back to false before a restart gives None.
    if (nowFast == wasFast || nowFast == runningFast)
        return RestartNotice::None;
    return nowFast ? RestartNotice::Unadapt : RestartNotice::Adapt;
}

}  // namespace vx
