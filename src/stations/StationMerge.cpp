/*
 * Merges the station table read from the file with a program's own copy. Entries are paired by the
 * name in the program entry's InFile, ignoring case. For a pair, the file's stored part is taken,
 * and only the fields that differ between the program's copy and its InFile are written over it;
 * the run-time part comes from the program. New program entries are appended after the file's
 * entries unless their name is already taken.
 */
#include "stations/StationMerge.h"

#include <algorithm>

#include "data/FileNames.h"

namespace vx {

namespace {

template <class T>
void TakeChange(T StationStoredRecord::*field, const StationStoredRecord& base,
                const StationStoredRecord& own, StationStoredRecord& out) {
    // Only a field the program changed since its last read is written. A field it left alone keeps
    // any edit another program made in the meantime.
    if (!(own.*field == base.*field))
        out.*field = own.*field;
}

// The file's entry with the program's changes to it.
StationStoredRecord WithChanges(const StationStoredRecord& file, const StationStoredRecord& base,
                                const StationStoredRecord& own) {
    StationStoredRecord out = file;
    TakeChange(&StationStoredRecord::Type, base, own, out);
    TakeChange(&StationStoredRecord::Relation, base, own, out);
    TakeChange(&StationStoredRecord::UseFtp, base, own, out);
    TakeChange(&StationStoredRecord::Name, base, own, out);
    TakeChange(&StationStoredRecord::Prefix, base, own, out);
    TakeChange(&StationStoredRecord::User, base, own, out);
    TakeChange(&StationStoredRecord::Password, base, own, out);
    TakeChange(&StationStoredRecord::Interval, base, own, out);
    TakeChange(&StationStoredRecord::SyncDays, base, own, out);
    TakeChange(&StationStoredRecord::LastRead, base, own, out);
    TakeChange(&StationStoredRecord::NextRead, base, own, out);
    TakeChange(&StationStoredRecord::Span, base, own, out);
    TakeChange(&StationStoredRecord::LastProfile, base, own, out);
    TakeChange(&StationStoredRecord::Active, base, own, out);
    TakeChange(&StationStoredRecord::Host, base, own, out);
    TakeChange(&StationStoredRecord::Folder, base, own, out);
    // Version is set to 2 on every merged entry, whether or not anything changed.
    out.Version = 2;
    return out;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return SameNameIgnoringCase(n, name); });
}

}  // namespace

bool SameStationPlace(const StationStoredRecord& a, const StationStoredRecord& b) {
    return a.Folder == b.Folder && a.Prefix == b.Prefix && a.Type == b.Type && a.UseFtp == b.UseFtp;
}

StationMerge MergeStationTables(const StationTable& file, const StationTable& own,
                                const std::vector<std::string>& removed) {
    StationMerge m;
    // `taken` keeps one program entry from continuing two file entries that share a name.
    std::vector<bool> taken(own.size(), false);
    for (const StationEntry& f : file) {
        // Entries the program removed are skipped, so they disappear from the merged table.
        if (Listed(removed, f.S.Name))
            continue;
        int from = -1;
        // The first untaken program entry whose InFile name matches is used. Entries without an
        // InFile are never paired here.
        for (std::size_t i = 0; i < own.size() && from < 0; ++i)
            if (!taken[i] && own[i].R.InFile &&
                SameNameIgnoringCase(own[i].R.InFile->Name, f.S.Name))
                from = static_cast<int>(i);
        StationEntry e;
        if (from >= 0) {
            const StationEntry& mine = own[static_cast<std::size_t>(from)];
            taken[static_cast<std::size_t>(from)] = true;
            e.S = WithChanges(f.S, *mine.R.InFile, mine.S);
            e.R = mine.R;
        } else {
            e.S = f.S;
        }
        // Each entry from the file records the file's stored part as its InFile, so the next merge
        // measures changes from this state.
        e.R.InFile = f.S;
        m.Table.push_back(std::move(e));
        m.From.push_back(from);
    }
    // A rename that meets a name another program gave meanwhile keeps the file's name.
    for (std::size_t i = 0; i < m.Table.size(); ++i) {
        StationEntry& e = m.Table[i];
        if (SameNameIgnoringCase(e.S.Name, e.R.InFile->Name))
            continue;
        // If any other entry now carries the new name, the rename is undone. For example, if A was
        // renamed to B while another program added B, the entry stays A.
        for (std::size_t j = 0; j < m.Table.size(); ++j)
            if (j != i && SameNameIgnoringCase(m.Table[j].S.Name, e.S.Name))
                e.S.Name = e.R.InFile->Name;
    }
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i].R.InFile)
            continue;
        // A new entry whose name FindStation already finds in the merged table is not added and is
        // reported in Refused.
        if (FindStation(m.Table, own[i].S.Name) >= 0) {
            m.Refused.push_back(own[i].S.Name);
            continue;
        }
        m.Table.push_back(own[i]);
        m.From.push_back(static_cast<int>(i));
    }
    return m;
}

}  // namespace vx
