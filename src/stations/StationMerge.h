// Two copies of the station table brought together: the table as the file
// holds it now, and a program's own copy that may have changed since it
// last read or wrote the file. Only the program's own changes are carried
// over; everything else is taken from the file, so that edits made by
// another program meanwhile are kept.
#pragma once

#include <string>
#include <vector>

#include "stations/StationTable.h"

namespace vx {

struct StationMerge {
    // In the file's order, followed by the program's new entries. Each entry
    // has the file's stored part as its InFile (none for a new entry).
    StationTable Table;
    // For each entry of Table: the index in `own` it continues, or -1 for an
    // entry only the file has (its run-time part is fresh).
    std::vector<int> From;
    // New entries of the program not taken because the file already has
    // their name.
    std::vector<std::string> Refused;
};

// `own`: the program's copy; an entry's changes are the fields whose value
// differs from its InFile. An entry with an InFile that the file no longer
// has was removed by another program and is dropped. `removed`: the names
// (as in the file) of entries the program removed since.
StationMerge MergeStationTables(const StationTable& file, const StationTable& own,
                                const std::vector<std::string>& removed);

// Fields of the stored part whose change means the station's files are
// elsewhere (folder, prefix, type, FTP).
bool SameStationPlace(const StationStoredRecord& a, const StationStoredRecord& b);

}  // namespace vx
