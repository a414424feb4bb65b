// The rows of the station list (lbTcpRead) as text, for the station page
// and the command line alike.
#pragma once

#include <string>
#include <vector>

#include "stations/StationTable.h"

namespace vx {

struct StationRow {
    enum class Kind { Station, Earlier, Later, File };
    Kind RowKind = Kind::Station;
    int Station = 0;  // index in the table ("Tag")
    int File = -1;    // index in the station's file list (file rows)
    std::string Marker, Name, Type, Active, LastRead, Result, NextRead;
    std::string Status;   // the silence rules (StatusText)
    int StatusLevel = 0;  // the highest state of them
};

// "yyyy.mm.dd hh:nn", "Never" for 0.
std::string LastReadText(TDateTime t);
// "yyyy.mm.dd hh:nn", "NA" for 0, "Slave" when never.
std::string NextReadText(TDateTime t);
// The result column: the name, the alarm state after "Ref" and "Abs", and
// during a read the phase ("ReadTime", "ReadData", "ReadCTS" ...).
std::string ResultText(const StationEntry& st);
// The silence rules of a moored station that are not in the normal state:
// "Silent" (no new sample), "No " and the channels without data, "Flat "
// and the channels stuck, each followed by " Warn" or " Alarm" once its
// warning or alarm went out; joined by ", ". Empty when all is well.
std::string StatusText(const StationEntry& st);
// The highest state of the silence rules (0 none, 1 silent, 2 warning, 3 alarm).
int StatusLevel(const StationEntry& st);
// "T55", "T55(r)", "T55(s)", "QMS2".
std::string TypeText(const StationStoredRecord& s);

// Every row: one per station, and below an expanded buoy station up to 10
// file rows framed by "«--"/"--" and "--»"/"--".
std::vector<StationRow> StationRows(const StationTable& table);

// The rows a station's file window shows at once.
inline constexpr int kFileRowsShown = 10;

}  // namespace vx
