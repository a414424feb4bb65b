// The register of remote stations (the dialling database): one record per
// station with its code, name, phone number or network address, the number
// of its next readout file and the days it is read out.
//
// On disk, "VX800REGdb.DBS" holds fixed 155-byte records without a header:
//   0    1  record version, 1
//   1    5  station code: length byte + 4 characters
//   6    2  next file number, 16-bit little-endian
//   8    1  readout weekdays: bit 0 Sunday ... bit 6 Saturday
//   9    4  readout days of the month: bit d-1 for day d, little-endian
//   13  41  station name: length byte + up to 40 characters
//   54 101  phone number or network address: length byte + up to 100 characters
// The older "VX800REG.DBS" held 51-byte records (name at 1, phone at 22,
// code at 39, file number at 44, weekdays at 46, days of the month at 47).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"

namespace vx {

inline constexpr const char* kRegisterFileName = "VX800REGdb.DBS";
inline constexpr const char* kOldRegisterFileName = "VX800REG.DBS";
inline constexpr std::size_t kRegisterRecordSize = 155;
inline constexpr std::size_t kOldRegisterRecordSize = 51;
inline constexpr std::size_t kStationNameMax = 40;
inline constexpr std::size_t kPhoneMax = 100;
inline constexpr std::size_t kStationCodeLength = 4;
// The file number is kept in 16 bits. It is read without sign, so that it
// counts on past 32767 (a register whose number went negative by a signed
// wrap goes on where it was); it stops at the largest 16-bit value.
inline constexpr int kMaxFileNumber = 65535;
inline constexpr int kDefaultNetworkPort = 10001;

namespace regmsg {
inline constexpr const char* kUnknownVersion = "Database file version is unknown.";
inline constexpr const char* kCodeEmpty = "Station code empty";
inline constexpr const char* kCodeNotUnique = "Station code must be unique!";
inline constexpr const char* kAskSaveChanges = "Save changes to station configuration?";
inline constexpr const char* kExportHeading =
    "Kode Stasjon navn         Telefon nr.      Neste filnummer";
inline constexpr const char* kDatabaseFilter = "Database files|VX800REGdb.DBS";
}  // namespace regmsg

struct StationRecord {
    std::string Code;  // upper case, "_" padded to 4
    int NextFileNo = 0;
    std::uint8_t Weekdays = 0;    // bit 0 Sunday ... bit 6 Saturday
    std::uint32_t MonthDays = 0;  // bit d-1 for day d (1..31)
    std::string Name;             // up to 40 characters
    std::string Phone;            // up to 100 characters
    friend bool operator==(const StationRecord&, const StationRecord&) = default;
};

// The code as stored: upper case, cut to 4 characters, padded with "_".
std::string StationCode(std::string_view typed);
// The code proposed for a new station: the first 4 characters of its name, upper case.
std::string ProposedCode(std::string_view name);

// The bytes of a register file.
std::string EncodeRegister(const std::vector<StationRecord>& stations);

struct RegisterContent {
    std::vector<StationRecord> Stations;
    bool UnknownVersion = false;   // first byte 2 or more: nothing was taken
    std::size_t IgnoredBytes = 0;  // a partial record at the end
};
// Length bytes beyond their fields are clamped to the field; a partial
// record at the end is ignored.
RegisterContent DecodeRegister(std::string_view bytes);
RegisterContent DecodeOldRegister(std::string_view bytes);

// How a station is reached.
enum class LinkKind { Direct, Modem, Network };
struct StationLink {
    LinkKind Kind = LinkKind::Direct;
    std::string Number;  // modem: the number dialled
    std::string Host;    // network
    int Port = kDefaultNetworkPort;
};
// Empty: a direct line; containing ".": a network address "host[:port]";
// otherwise a phone number.
StationLink ParseStationLink(std::string_view phone);

// The base name of a readout: folder + code + "_" repeated (4 - digits of
// the number) + the number ("H1___7"; 12345 gets no "_").
std::string ReadoutBaseName(std::string_view folder, std::string_view code, int fileNumber);

// Whether a daily run on `day` calls the station: its weekday box or its
// day-of-month box for that date is checked.
bool CalledOnDay(const StationRecord& station, TDateTime day);
// 0 Sunday ... 6 Saturday.
int WeekdayOf(TDateTime day);

// The register as text: the heading line, then per station its code, a
// space, the name padded to 41 characters, the phone padded to 101 and the
// next file number right-aligned in 4; lines end with CR LF.
std::string RegisterExportText(const std::vector<StationRecord>& stations);

// A register file in its folder: read once, written back whole after every change.
class StationRegister {
  public:
    explicit StationRegister(std::string folder = ".");

    const std::string& Folder() const { return folder_; }
    // The file it is written to (the folder + "VX800REGdb.DBS").
    std::string FilePath() const;

    // Reads "VX800REGdb.DBS", or the older "VX800REG.DBS" when that is
    // missing; neither gives an empty register. False with `message` set
    // when the file is of an unknown version (the register is then empty)
    // or could not be read.
    bool Load(std::string& message);
    // Writes the whole register through a temporary file and a rename;
    // false with `message` naming the file and the failure.
    bool Save(std::string& message) const;

    std::vector<StationRecord> Stations;

    // The index of the station with `code` (compared as stored), or -1.
    int Find(std::string_view code) const;
    // A new station with this name and code (empty phone, file number 0, no
    // days) at the end; false with the message to show when the code is
    // empty or not unique.
    bool Add(std::string_view name, std::string_view code, std::string& message);

  private:
    std::string folder_;
};

}  // namespace vx
