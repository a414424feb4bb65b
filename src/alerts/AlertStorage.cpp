#include "alerts/AlertStorage.h"

#include <unistd.h>

#include <memory>

#include "data/AppSettings.h"
#include "data/FileNames.h"

namespace vx {
namespace {

std::unique_ptr<FileSettingsStore> OpenFor(const AlertPlace& place, bool machine) {
    // The machine file is read by every user (it holds other switches too).
    return std::make_unique<FileSettingsStore>(
        machine ? place.MachinePath : place.UserPath,
        machine ? FileSettingsStore::kShared : FileSettingsStore::kPrivate);
}

}  // namespace

AlertPlace DefaultAlertPlace() {
    return {DefaultUserSettingsPath(), MachineSettingsPath(), ::geteuid() == 0};
}

AlertConfig LoadAlertConfig(const AlertPlace& place) {
    if (place.Admin && FileExists(place.MachinePath)) {
        const auto machine = OpenFor(place, true);
        if (machine->HasSection(kAlertSection))
            return ReadAlertConfig(*machine);
    }
    if (!FileExists(place.UserPath))
        return {};
    const auto user = OpenFor(place, false);
    user->DiscardPendingChanges();
    const AlertConfig c = ReadAlertConfig(*user);
    if (place.Admin && user->HasSection(kAlertSection)) {
        std::string ignored;
        SaveAlertConfig(place, c, ignored);
    }
    return c;
}

bool SaveAlertConfig(const AlertPlace& place, const AlertConfig& c, std::string& error) {
    const auto store = OpenFor(place, place.Admin);
    WriteAlertConfig(*store, c);
    store->WriteBool(kAlertSection, "Admin", place.Admin);
    if (store->Flush())
        return true;
    error = store->LastError();
    store->DiscardPendingChanges();
    return false;
}

int StoredTurbUnit(const SettingsStore& store) {
    return TurbUnitFromStored(store.ReadInteger("Settings", "TurbUnit", 1));
}

}  // namespace vx
