// Where the settings files live, the first start that imports an INI file,
// and the machine-wide switches.
#include "SettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "FileNames.h"
#include "IniFile.h"
#include "SettingsOrigin.h"
#include "SettingsStoreParts.h"

namespace vx {
namespace {

using settingsstore::SameName;

// $XDG_CONFIG_HOME counts only when absolute: "cfg" with home "/home/u" gives "/home/u/.config".
std::string ConfigHomeFor(std::string_view xdgConfigHome, std::string_view home) {
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
        return std::string(xdgConfigHome);
    return std::string(home) + "/.config";
}

// HOME first; when it is unset or empty, the home folder of the real user id from the password
// database.
std::string UserConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string homeDir = home ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            homeDir = pw->pw_dir;
    }
    return ConfigHomeFor(xdg ? xdg : "", homeDir);
}


}  // namespace

// The same path from given values instead of the environment.
std::string UserSettingsPathFor(std::string_view xdgConfigHome, std::string_view home) {
    return ConfigHomeFor(xdgConfigHome, home) + "/QXP/VxInstr.conf";
}

std::string DefaultUserSettingsPath() {
    return UserConfigHome() + "/QXP/VxInstr.conf";
}

std::string MachineSettingsPath() {
    return MachineFileIn(MachineConfigDirs(), "VxInstr.conf");
}

// The user's folder first, then each machine folder in $XDG_CONFIG_DIRS order; OpenUserSettings
// imports only the first that loads.
std::vector<std::string> DefaultIniImportCandidates() {
    std::vector<std::string> candidates = {UserConfigHome() + "/QXP/VxInstr.ini"};
    for (const std::string& dir : MachineConfigDirs())
        candidates.push_back(dir + "/QXP/VxInstr.ini");
    return candidates;
}

OpenedUserSettings OpenUserSettings(const std::string& path,
                                    const std::vector<std::string>& importCandidates) {
    OpenedUserSettings opened;
    // Checked before the store is made: a first start is a missing file, and only then is an INI
    // file imported.
    opened.FirstStart = !FileExists(path);
    opened.Store = std::make_unique<FileSettingsStore>(path);
    if (!opened.FirstStart)
        return opened;
    for (const std::string& candidate : importCandidates) {
        if (!FileExists(candidate))
            continue;
        const auto ini = IniFile::Load(candidate);
        if (!ini)
            continue;
        opened.ImportedFrom = candidate;
        for (const std::string& section : ini->Sections()) {
            opened.Store->CreateSection(section);
            // A name repeated in a section, compared without regard to case, keeps its first
            // value.
            std::vector<std::string> seen;
            for (const auto& entry : ini->SectionValues(section)) {
                const std::string& name = entry.first;
                const std::string& raw = entry.second;
                if (std::any_of(seen.begin(), seen.end(),
                                [&](const std::string& n) { return SameName(n, name); }))
                    continue;
                seen.push_back(name);
                std::string_view value = raw;
                // One pair of matching quotes is stripped: 'abc' becomes abc, while "abc' stays as
                // it is. Every imported value is stored as text.
                if (value.size() >= 2 && value.front() == value.back() &&
                    (value.front() == '"' || value.front() == '\''))
                    value = value.substr(1, value.size() - 2);
                opened.Store->WriteString(section, name, value);
            }
        }
        break;
    }
    // Flush also creates the file when no candidate was imported, as the store has no file yet;
    // Created is whether that write succeeded.
    opened.Created = opened.Store->Flush();
    return opened;
}

// AutoDownloadDebug comes only from the machine file; FastPC from the user's file, else the
// machine file, else false, as the machine value is the default of the user read.
MachineSwitches ReadMachineSwitches(const SettingsStore& user, const SettingsStore* machine) {
    MachineSwitches sw;
    if (machine) {
        sw.AutoDownloadDebug = machine->ReadBool(kCompanySection, "AutoDownloadDebug", false);
        sw.FastPC = machine->ReadBool(kCompanySection, "FastPC", false);
    }
    sw.FastPC = user.ReadBool(kCompanySection, "FastPC", sw.FastPC);
    return sw;
}

std::unique_ptr<FileSettingsStore> OpenMachineSettings(const std::string& path) {
    // A missing or unreadable file gives null, so callers treat the machine settings as absent.
    if (!FileExists(path) || ::access(path.c_str(), R_OK) != 0)
        return nullptr;
    return std::make_unique<FileSettingsStore>(path, FileSettingsStore::kShared);
}

bool WriteMachineSwitch(const std::string& path, std::string_view name, bool on,
                        std::string* error) {
    // Loads the file as it stands, so the other switches are kept when it is written back.
    FileSettingsStore machine(path, FileSettingsStore::kShared);
    machine.WriteBool(kCompanySection, name, on);
    const bool ok = machine.Flush();
    if (!ok) {
        if (error)
            *error = machine.LastError();
        machine.DiscardPendingChanges();  // nothing to retry on destruction
    }
    return ok;
}

}  // namespace vx
