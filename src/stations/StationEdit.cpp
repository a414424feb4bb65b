/*
 * Checks and completes station entries coming from the editor. CheckStationEntry looks at the
 * name, then counts reference and slave relations across the table as it would be with the entry
 * in place. NewStationEntry and EditedStationEntry both pass the editor's record through
 * Normalise. They then set the read state: fresh for a new entry, carried over for an edited one.
 */
#include "stations/StationEdit.h"

#include "data/FileNames.h"

namespace vx {

namespace {

// This keeps the stored rules: the folder ends with '/', a QMS2 station is always stand-alone, a
// slave always has the automatic interval, and the name fits kNameCapacity.
void Normalise(StationStoredRecord& e) {
    e.Version = 2;
    if (!e.Folder.empty() && e.Folder.back() != '/')
        e.Folder += '/';
    if (e.Type == StationType::QMS2)
        e.Relation = StationRelation::StandAlone;
    if (e.Relation == StationRelation::Slave)
        e.Interval = kAutoInterval;
    if (e.SyncDays < 0)
        e.SyncDays = 0;
    if (e.Name.size() > kNameCapacity)
        e.Name.resize(kNameCapacity);
}

}  // namespace

EditVerdict CheckStationEntry(const StationTable& table, int index, const StationStoredRecord& entry) {
    EditVerdict v;
    for (const char c : entry.Name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            v.Error = stationmsg::kNameControl;
            return v;
        }
    // Only a new entry is checked for an empty or already used name.
    if (index < 0) {
        if (entry.Name.empty()) {
            v.Error = stationmsg::kNameEmpty;
            return v;
        }
        if (FindStation(table, entry.Name) >= 0) {
            v.Error = stationmsg::kNameTaken;
            return v;
        }
    }
    int references = 0, slaves = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // For an edit, the entry takes the place of table[index] in the count. For a new one
        // (index -1), it is added after the loop.
        const StationStoredRecord& s = static_cast<int>(i) == index ? entry : table[i].S;
        references += s.Relation == StationRelation::Reference;
        slaves += s.Relation == StationRelation::Slave;
    }
    if (index < 0) {
        references += entry.Relation == StationRelation::Reference;
        slaves += entry.Relation == StationRelation::Slave;
    }
    if (references > 1) {
        v.Error = stationmsg::kTwoReferences;
        return v;
    }
    v.Accepted = true;
    // Slaves without any reference are accepted but warned about. Example: editing the only
    // reference into a slave gives references 0, slaves 1, so it is accepted with kNoReference.
    if (slaves > 0 && references == 0)
        v.Error = stationmsg::kNoReference;
    return v;
}

StationStoredRecord NewStationEntry(StationStoredRecord e, TDateTime now) {
    Normalise(e);
    e.LastRead = 0;
    e.Span = 0;
    e.LastProfile = 0;
    e.NextRead = e.Relation == StationRelation::Slave ? kNeverRead : now;
    return e;
}

StationStoredRecord EditedStationEntry(const StationStoredRecord& before, StationStoredRecord e, TDateTime now) {
    Normalise(e);
    e.LastRead = before.LastRead;
    e.Span = before.Span;
    e.LastProfile = before.LastProfile;
    e.NextRead = before.NextRead;
    // The slave rule comes after the Active rule, so a slave stays never due even when Active
    // changed. A former slave becomes due now.
    if (e.Active != before.Active)
        e.NextRead = now;
    if (e.Relation == StationRelation::Slave)
        e.NextRead = kNeverRead;
    else if (before.Relation == StationRelation::Slave)
        e.NextRead = now;
    return e;
}

}  // namespace vx
