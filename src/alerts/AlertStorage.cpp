/*
 * Picks the file that holds the alert configuration and loads or saves it through
 * FileSettingsStore: a process with effective user id 0 counts as the administrator and writes the
 * machine-wide file, everyone else their own file.
 */
#include "alerts/AlertStorage.h"

#include <unistd.h>

#include <memory>

#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "data/SettingsOrigin.h"

namespace vx {

std::string MachineAlertSettingsPath() {
    return MachineFileIn(MachineConfigDirs(), "VxAlerts.conf");
}

AlertPlace DefaultAlertPlace() {
    return {DefaultUserSettingsPath(), MachineAlertSettingsPath(), ::geteuid() == 0};
}

std::string AlertSettingsPath(const AlertPlace& place) {
    // An administrator who has not yet saved alert settings machine-wide still reads the user's
    // file; the machine file wins only once it holds the alert section.
    if (place.Admin && !place.MachinePath.empty() && FileExists(place.MachinePath) &&
        FileSettingsStore(place.MachinePath).HasSection(kAlertSection))
        return place.MachinePath;
    return place.UserPath;
}

AlertConfig LoadAlertConfig(const AlertPlace& place) {
    const std::string path = AlertSettingsPath(place);
    if (!FileExists(path))
        return {};
    return ReadAlertConfig(FileSettingsStore(path));
}

bool SaveAlertConfig(const AlertPlace& place, const AlertConfig& c, std::string& error) {
    // Both files are private: they hold the SIM PIN and the mail account.
    FileSettingsStore store(place.Admin ? place.MachinePath : place.UserPath);
    WriteAlertConfig(store, c);
    store.WriteBool(kAlertSection, "Admin", place.Admin);
    if (store.Flush())
        return true;
    error = store.LastError();
    store.DiscardPendingChanges();
    return false;
}

int StoredTurbUnit(const SettingsStore& store) {
    // A missing value reads as 1 before it is mapped.
    return TurbUnitFromStored(store.ReadInteger("Settings", "TurbUnit", 1));
}

}  // namespace vx
