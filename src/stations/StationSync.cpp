// The station file as several programs share it: the desktop program, a
// "stations run" and single commands that add, edit or remove a station.
// Every write is one read-modify-write under the table's lock that applies
// only the writer's own changes; a copy that is not writing takes in the
// others' changes when the file changes. The alert state beside the table
// is kept the same way.
#include <algorithm>
#include <vector>

#include "data/FileNames.h"
#include "stations/AlertStateFile.h"
#include "stations/StationEdit.h"
#include "stations/StationReader.h"

namespace vx {

bool StationReader::Load(const std::string& path) {
    path_ = path;
    removed_.clear();
    alertsOf_.clear();
    reading_ = -1;
    lastStarted_ = -1;
    // Taken first: a change made while the file is read is seen at the next look.
    stamp_ = StampOfFile(path);
    StationFileLoad load = LoadStationFile(path);
    table_ = std::move(load.Table);
    error_ = load.Error;
    if (load.Converted)
        Note("Stations: " + path + " converted from the older layout; the old file is kept as " +
             OldStationFileCopy(path));
    const AlertStateFile alerts = AlertStateFile::Load(AlertStateFilePath(path));
    for (auto& st : table_) {
        st.R.InFile = st.S;
        PrepareEntry(st, alerts);
    }
    ListChanged();
    return error_.empty();
}

void StationReader::PrepareEntry(StationEntry& st, const AlertStateFile& alerts) {
    // The stored samples first: a gathering stores only what is newer.
    SeedSampleTimes(st);
    GatherFiles(st);
    if (const auto state = alerts.Of(st.S.Name))
        SetAlertState(st.R, *state);
}

void StationReader::TakeMerge(StationMerge merge) {
    const auto follow = [&](int index) {
        if (index < 0)
            return -1;
        const auto at = std::find(merge.From.begin(), merge.From.end(), index);
        return at == merge.From.end() ? -1 : static_cast<int>(at - merge.From.begin());
    };
    std::vector<bool> fresh(merge.Table.size(), false);
    for (std::size_t k = 0; k < merge.Table.size(); ++k) {
        const int from = merge.From[k];
        if (from < 0) {
            fresh[k] = true;
        } else if (!SameStationPlace(merge.Table[k].S, table_[static_cast<std::size_t>(from)].S)) {
            // Moved elsewhere by another program: its files are gathered anew.
            StationDynamicRecord& r = merge.Table[k].R;
            r.LastSampleTimes = {};
            r.FileStamp.clear();
            r.FileList.clear();
            r.FirstShownFile = 0;
            fresh[k] = true;
        }
    }
    reading_ = follow(reading_);
    lastStarted_ = follow(lastStarted_);
    // Assigned in place, not moved: entries that callers hold while a read
    // ends (the read's own station, a page's row) stay where they are.
    table_ = merge.Table;
    if (std::none_of(fresh.begin(), fresh.end(), [](bool f) { return f; }))
        return;
    const AlertStateFile alerts =
        path_.empty() ? AlertStateFile{} : AlertStateFile::Load(AlertStateFilePath(path_));
    for (std::size_t k = 0; k < table_.size(); ++k)
        if (fresh[k])
            PrepareEntry(table_[k], alerts);
}

bool StationReader::Save() {
    if (path_.empty() || readOnly_) {
        alertsOf_.clear();
        return false;
    }
    const StationFileLock lock(path_);
    if (!lock.Held()) {
        error_ = lock.Error();
        Note("Stations: " + error_);
        return false;
    }
    StationFileLoad file = LoadStationFile(path_);
    if (!file.Error.empty()) {
        // An unreadable table is left as it is rather than replaced by this copy's.
        error_ = file.Error;
        Note("Stations: " + error_);
        return false;
    }
    std::vector<std::string> cleared = removed_;
    for (const StationEntry& st : table_)
        if (!st.R.InFile)
            cleared.push_back(st.S.Name);
    StationMerge merge = MergeStationTables(file.Table, table_, removed_);
    const std::vector<std::string> refused = merge.Refused;
    // A name refused is another program's station, and so is its alert state.
    std::erase_if(cleared, [&](const std::string& name) {
        return std::find(refused.begin(), refused.end(), name) != refused.end();
    });
    TakeMerge(std::move(merge));
    KeepAlertStates(cleared);
    std::string error;
    if (!SaveStationFile(path_, table_, error)) {
        error_ = error;
        Note("Stations: " + error);
        return false;
    }
    stamp_ = StampOfFile(path_);
    for (StationEntry& st : table_)
        st.R.InFile = st.S;
    removed_.clear();
    if (!refused.empty()) {
        error_ = refused.front() + ": " + stationmsg::kNameTaken;
        Note("Stations: " + error_);
    }
    if (OnFileWritten)
        OnFileWritten();
    return refused.empty();
}

bool StationReader::Reload() {
    if (path_.empty())
        return false;
    const FileStamp stamp = StampOfFile(path_);
    StationFileLoad file = LoadStationFile(path_);
    if (!file.Error.empty()) {
        error_ = file.Error;
        Note("Stations: " + error_);
        return false;
    }
    TakeMerge(MergeStationTables(file.Table, table_, removed_));
    stamp_ = stamp;
    ListChanged();
    return true;
}

bool StationReader::ReloadIfChanged() {
    if (path_.empty() || StampOfFile(path_) == stamp_)
        return false;
    return Reload();
}

void StationReader::RecallAlertState(StationEntry& st) {
    if (path_.empty())
        return;
    if (const auto state = AlertStateFile::Load(AlertStateFilePath(path_)).Of(st.S.Name))
        SetAlertState(st.R, *state);
}

void StationReader::KeepAlertStates(const std::vector<std::string>& cleared) {
    const std::string path = AlertStateFilePath(path_);
    AlertStateFile file = AlertStateFile::Load(path);
    bool changed = false;
    const auto put = [&](const std::string& name, const StationAlertState& state) {
        const auto before = file.Of(name);
        if (before ? *before == state : state == StationAlertState{})
            return;
        file.Set(name, state);
        changed = true;
    };
    for (const std::string& name : cleared)
        put(name, {});
    for (const std::string& name : alertsOf_)
        if (const int i = FindStation(table_, name); i >= 0)
            put(name, AlertStateOf(table_[static_cast<std::size_t>(i)].R));
    alertsOf_.clear();
    std::string error;
    if (changed && !file.Save(path, error))
        Note("Stations: the alert state is not kept: " + error);
}

}  // namespace vx
