/*
 * Finds the files a setting may live in and reads it from the first that holds it. A
 * $XDG_CONFIG_DIRS value becomes a list of absolute folders, the QXP file is placed in the first
 * folder that has it, and SettingSources orders the user and machine files per setting for
 * ReadSettingFrom to walk. Section and setting names are matched without regard to ASCII case.
 */
#include "SettingsOrigin.h"

#include <unistd.h>

#include <cstdlib>

#include "FileNames.h"

namespace vx {
namespace {

// Folds only A to Z; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string FileIn(const std::string& dir, std::string_view fileName) {
    return dir + "/QXP/" + std::string(fileName);
}

}  // namespace

std::vector<std::string> ConfigDirsFor(std::string_view value) {
    std::vector<std::string> dirs;
    while (true) {
        const std::size_t colon = value.find(':');
        std::string_view entry = value.substr(0, colon);
        // Trailing slashes go but a lone "/" stays: "/opt/x//:rel::/etc" gives /opt/x and /etc;
        // relative and empty entries are dropped.
        while (entry.size() > 1 && entry.back() == '/')
            entry.remove_suffix(1);
        if (!entry.empty() && entry.front() == '/')
            dirs.emplace_back(entry);
        if (colon == std::string_view::npos)
            break;
        value.remove_prefix(colon + 1);
    }
    if (dirs.empty())
        dirs.emplace_back("/etc/xdg");
    return dirs;
}

std::vector<std::string> MachineConfigDirs() {
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    return ConfigDirsFor(value ? value : "");
}

std::string MachineFileIn(const std::vector<std::string>& dirs, std::string_view fileName) {
    for (const std::string& dir : dirs)
        if (FileExists(FileIn(dir, fileName)))
            return FileIn(dir, fileName);
    // An empty list falls back to /etc/xdg, as ConfigDirsFor does.
    return FileIn(dirs.empty() ? std::string("/etc/xdg") : dirs.front(), fileName);
}

std::vector<std::string> SettingSources(std::string_view section, std::string_view name,
                                        const std::string& userPath,
                                        const std::string& machinePath) {
    if (SameName(section, kCompanySection)) {
        if (SameName(name, "FastPC"))
            return {userPath, machinePath};
        if (SameName(name, "AutoDownloadDebug"))
            return {machinePath};
    }
    return {userPath};
}

SettingOrigin ReadSettingFrom(const std::vector<std::string>& files, std::string_view section,
                              std::string_view name) {
    for (const std::string& path : files) {
        if (!FileExists(path) || ::access(path.c_str(), R_OK) != 0)
            continue;
        // Each file is loaded afresh; with no changes queued, the store's destruction writes
        // nothing.
        FileSettingsStore store(path);
        if (auto v = store.Read(section, name))
            return {std::move(v), path};
    }
    return {};
}

}  // namespace vx
