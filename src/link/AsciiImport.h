// Measurements captured as text become a measurement file set by replaying
// them through the download's receiver, which parses the instrument lines
// and writes the set as after a download. Three kinds of text file:
//   - a terminal capture of an instrument's memory dump: every line as it is;
//   - a burst file ("Burst data ..."): the receiver's burst reading;
//   - a station file ("Station no: ..."): its head gives the instrument, the
//     channels and the interval; its data lines are numbered and fed.
// A station file, as the stations deliver it:
//   Station no: 12
//   CH1 SCTD 810 Ser.No. 1234
//   DATE 26-05-14 TIME 08:00:00
//   CH1  N T 11.996 P 0.300 S 32.90
//   DATE 26-05-14 TIME 08:10:00
//   ...
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/Download.h"

namespace vx {

inline constexpr const char* kImportOpenTitle = "Open ASCII file";
inline constexpr const char* kImportFilter =
    "Text Files (*.txt)|*.txt|Burst Files (*.burst)|*.burst|All files(*.*)|*.*";

enum class ImportKind { InstrumentDump, BurstFile, StationFile };
ImportKind KindOfText(std::string_view firstLine);

// What the head of a station file (its first 12 lines) says.
struct StationHead {
    long InstrumentNo = 0;
    int Model = 0;
    int32_t Flags = 0;          // channel flags of the first data line
    int Interval = 1;           // seconds
    std::string StartDateLine;  // line 3
};
StationHead ReadStationHead(const std::vector<std::string>& lines);

// The time of a date line, read by the receiver's date parser.
std::optional<TDateTime> DateLineTime(std::string_view line);
// The interval from the smallest difference of consecutive date lines, in
// days: up to 58 s in whole seconds, else in whole minutes; above 900 days
// (no two date lines) one second.
int StationInterval(double minDays);
// A station data line as the receiver reads it: cut at its first "N"; with a
// blank after that, "N" + the running number (five digits) + the text from
// that blank on.
std::string StationDataLine(const std::string& line, int number);

// Lines of the text at which the receiver found a bad value, a gap in the
// measurement numbers or a date line it could not read; faults on lines
// one after another make one run.
struct ImportFault {
    int Line = 0, LastLine = 0;     // from 1
    std::optional<int32_t> MeasNo;  // the measurement number the first line gives
    std::optional<int32_t> LastMeasNo;
    bool DateLine = false;
};

struct ImportResult {
    ImportKind Kind = ImportKind::InstrumentDump;
    DownloadOutcome Outcome;
    std::string Error;  // the file could not be read (nothing was imported)
    std::vector<ImportFault> Faults;
    // A dump that stops without its end line ("END OF DATA"): what came was
    // saved, up to measurement LastMeasNo.
    bool EndMissing = false;
    int32_t LastMeasNo = 0;
};

// "capture ends without its end line after measurement N; partial set saved"
std::string MissingEndMessage(int32_t lastMeasNo);
// Why nothing was saved, naming `file` and, where the receiver found
// faults, their measurement numbers and lines: "in.txt has unreadable
// values or gaps: measurement 2 (line 4), measurement 9 (line 11); nothing
// was saved". Empty when the set was saved.
std::string ImportRefusal(const std::string& file, const ImportResult& result);

// Imports `file`. `request` says how the receiver saves (silent with a
// target base, or asking with a proposed name); it is fed, whatever it says.
ImportResult ImportTextFile(Download& download, const std::string& file, DownloadRequest request);
// The same for a text already open; `name` names it in messages.
ImportResult ImportText(Download& download, std::istream& in, const std::string& name,
                        DownloadRequest request);

}  // namespace vx
