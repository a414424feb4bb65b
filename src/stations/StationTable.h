// The station table: the network stations the program reads on their
// schedules, each a stored part (one 558-byte record of the station file)
// and a run-time part that lives only while the program runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"

namespace vx {

enum class StationType : std::uint8_t { T55 = 0, QMS2 = 1 };
enum class StationRelation : std::uint8_t { StandAlone = 0, Reference = 1, Slave = 2 };

// "T55" or "QMS2".
const char* StationTypeName(StationType t);

// The next read of a slave: a moment on the last day of year 9999. Any
// next read above kNeverShownFrom is shown as never.
inline constexpr TDateTime kNeverRead = 2958465.999;
inline constexpr TDateTime kNeverShownFrom = 2958465.0;
// An interval of -1 minutes: the station's own reports decide.
inline constexpr std::int32_t kAutoInterval = -1;

// Capacities of the length-prefixed strings of a record.
inline constexpr std::size_t kNameCapacity = 40;
inline constexpr std::size_t kHostCapacity = 100;
inline constexpr std::size_t kFolderCapacity = 255;

// The stored part of an entry.
struct StationStoredRecord {
    std::uint8_t Version = 2;
    StationType Type = StationType::T55;
    StationRelation Relation = StationRelation::StandAlone;  // T55 only
    bool UseFtp = false;
    std::string Name;            // unique, case-insensitive
    std::string Prefix;          // file-name prefix; with FTP the sub-folder
    std::string User;            // HTTP basic authentication or FTP
    std::string Password;        // HTTP or FTP
    std::int32_t Interval = 10;  // minutes; kAutoInterval = automatic
    std::int32_t SyncDays = 0;   // FTP: files of the last n days; 0 = all
    TDateTime LastRead = 0;      // 0 = never
    TDateTime NextRead = 0;
    std::int32_t Span = 0;  // minutes: T55 page span, QMS2 profile duration
    std::int32_t LastProfile = 0;
    bool Active = false;
    std::string Host;    // the station's (or FTP server's) host, "host[:port]"
    std::string Folder;  // destination folder, ending with "/"
    friend bool operator==(const StationStoredRecord&, const StationStoredRecord&) = default;
};

// Data kinds of a T55 station, in the order their pages are read.
enum class T55Kind { CTS = 0, CURR = 1, OX1 = 2, OX2 = 3 };
inline constexpr int kT55Kinds = 4;
const char* T55KindName(int kind);  // "CTS", "CURR", "OX1", "OX2"

inline constexpr double kNoHigh = -1e100;
inline constexpr double kNoLow = 1e100;
// A value counts as known when above this (unknown values are -999).
inline constexpr double kKnownAbove = -900;

// Result codes of a read.
enum StationReadResult : int {
    kResNA = 0,
    kResOK = 1,
    kResTimeout = 2,
    kResAuthErr = 3,
    kResNoData = 4,
    kResRead = 5,
    kResWaitSamp = 6,
    kResRef = 7,
    kResAbs = 8,
    kResError = 9,
    kResConnectFailed = 255,
};
// "NA", "OK", ... "Error"; codes above 9 show as "Error".
const char* ResultName(int code);

// The silence rules of a moored station: no new sample, a channel without
// data, a channel stuck on one value.
enum class SilenceKind { Station = 0, Sensor = 1, Flat = 2 };
inline constexpr int kSilenceKinds = 3;

// The state of one silence rule of a station. Times are day numbers; 0
// means not set.
struct SilenceState {
    int State = 0;        // 0 none, 1 silent (waiting), 2 warning sent, 3 alarm sent
    TDateTime Since = 0;  // when the silence began
    TDateTime Warning = 0, LastAlarm = 0;
    std::string What;  // the channels it is about ("Turb", "Turb+Fluor")
    friend bool operator==(const SilenceState&, const SilenceState&) = default;
};

// The run-time part of an entry.
struct StationDynamicRecord {
    std::string FileStamp;  // "yyyymmdd_hhnnss" of this month's data files
    int ReadPhase = 0;
    int Result = kResNA;
    int AlarmState = 0;  // 0 none, 1 above, 2 warning sent, 3 alarm sent
    std::array<std::string, kT55Kinds> LastSampleTimes;
    std::array<int, kT55Kinds> RequestResults{};
    std::int32_t CurrentProfile = 0;
    double FHigh = kNoHigh, THigh = kNoHigh, O2High = kNoHigh;
    double FLow = kNoLow, TLow = kNoLow, O2Low = kNoLow;
    double Voltage = kNoHigh;
    double ClockOffset = kNoHigh;  // QMS2: local minus station time, days
    TDateTime FirstOverLimit = 0, WarningTime = 0, LastAlarm = 0;
    std::array<SilenceState, kSilenceKinds> Silence;
    std::vector<std::string> FileList;  // profile files, newest first
    int FirstShownFile = 0;
    bool Expanded = false;
    // The stored part as the station file held it when this copy last read
    // or wrote it (none: not in the file yet). A save applies only what
    // changed since then, so that another program's changes stay.
    std::optional<StationStoredRecord> InFile;
    std::string Problem;  // why the last read failed; empty when it did not
};

struct StationEntry {
    StationStoredRecord S;
    StationDynamicRecord R;
};
using StationTable = std::vector<StationEntry>;

// --- the station file ---------------------------------------------------------------

inline constexpr std::size_t kStationRecordSize = 558;
inline constexpr std::size_t kOldStationRecordSize = 553;
inline constexpr const char* kStationFileName = "VX800TCPdb.DBS";

// One record in the current layout; strings longer than their capacity are cut.
std::array<std::uint8_t, kStationRecordSize> EncodeStation(const StationStoredRecord& s);
StationStoredRecord DecodeStation(const std::uint8_t* p);
// A record of the older 553-byte layout (no FTP fields).
StationStoredRecord DecodeOldStation(const std::uint8_t* p);

struct StationFileLoad {
    StationTable Table;
    bool Converted = false;  // an older file was converted (its copy kept)
    std::string Error;       // why the file could not be read (the table is empty)
};
// Reads the station file. A missing file gives an empty table and no error.
// An older file is converted: a copy is kept as BackupPathOf(path) and the
// file is rewritten in the current layout.
StationFileLoad LoadStationFile(const std::string& path);
// Writes every stored part, replacing the file only when all was written;
// the file is readable by its owner alone (it holds passwords). False with
// `error` set when it could not be written.
bool SaveStationFile(const std::string& path, const StationTable& table, std::string& error);
// Where an older file's copy is kept: "VX800TCPdb.~DBS".
std::string OldStationFileCopy(const std::string& path);

// The table of this user: in the user's data folder
// ($XDG_DATA_HOME/QXP, else ~/.local/share/QXP).
std::string DefaultStationFilePath();

// The index of the station named `name` (any letter case), or -1.
int FindStation(const StationTable& table, std::string_view name);

}  // namespace vx
