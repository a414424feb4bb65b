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
};

// "yyyy.mm.dd hh:nn", "Never" for 0.
std::string LastReadText(TDateTime t);
// "yyyy.mm.dd hh:nn", "NA" for 0, "Slave" when never.
std::string NextReadText(TDateTime t);
// The result column: the name, the alarm state after "Ref" and "Abs", and
// during a read the phase ("ReadTime", "ReadData", "ReadCTS" ...).
std::string ResultText(const StationEntry& st);
// "T55", "T55(r)", "T55(s)", "QMS2".
std::string TypeText(const StationStoredRecord& s);

// Every row: one per station, and below an expanded buoy station up to 10
// file rows framed by "«--"/"--" and "--»"/"--".
std::vector<StationRow> StationRows(const StationTable& table);

// The rows a station's file window shows at once.
inline constexpr int kFileRowsShown = 10;

}  // namespace vx
