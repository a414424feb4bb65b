/*
 * Stores the station table as a file of fixed-size little-endian binary records and reads it back.
 * EncodeStation and DecodeStation map one stored part to and from the current 558-byte layout, and
 * DecodeOldStation reads the older 553-byte one; each string field is a length byte followed by
 * its text. LoadStationFile picks the layout from the file's first byte and decodes every whole
 * record. For an older file it keeps a copy, then SaveStationFile rewrites it in the current
 * layout. DefaultStationFilePath locates the file, and FindStation finds an entry in the loaded
 * table.
 */
#include "stations/StationTable.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/LittleEndian.h"
#include "stations/PrivateFile.h"

namespace vx {

namespace {

// Offsets of the current layout.
namespace off {
// Each string takes a length byte plus its capacity, so Name at 4 with 40 characters ends at 44
// and Prefix starts at 45; the doubles take eight bytes and the int32 fields four.
constexpr std::size_t Version = 0, Type = 1, Relation = 2, UseFtp = 3, Name = 4, Prefix = 45,
                      User = 86, Password = 127, Interval = 168, SyncDays = 172, LastRead = 176,
                      NextRead = 184, Span = 192, LastProfile = 196, Active = 200, Host = 201,
                      Folder = 302;
}  // namespace off
// Ties the offsets to the record size: the folder's length byte and 255 characters end exactly at
// byte 558.
static_assert(off::Folder + 1 + kFolderCapacity == kStationRecordSize);

// Offsets of the older layout: no FTP fields, and six words after the
// interval of which the first five hold last read, next read and span.
namespace old {
// Three bytes come before the name here, of which only bytes 1 and 2 (type and relation) are read.
constexpr std::size_t Name = 3, Prefix = 44, User = 85, Password = 126, Interval = 167,
                      LastRead = 171, NextRead = 179, Span = 187, Active = 195, Host = 196,
                      Folder = 297;
}  // namespace old
static_assert(old::Folder + 1 + kFolderCapacity == kOldStationRecordSize);

// Writes the length byte and at most `capacity` characters, so a 45-character name keeps its first
// 40; bytes after the text stay as the caller had them, zero in EncodeStation.
void PutString(std::uint8_t* p, std::string_view s, std::size_t capacity) {
    const std::size_t n = std::min(s.size(), capacity);
    p[0] = static_cast<std::uint8_t>(n);
    std::copy_n(s.data(), n, p + 1);
}

// A length byte above the capacity (a damaged file) is held to it.
std::string GetString(const std::uint8_t* p, std::size_t capacity) {
    const std::size_t n = std::min<std::size_t>(p[0], capacity);
    return std::string(reinterpret_cast<const char*>(p + 1), n);
}

// A stored time that is NaN or infinite reads as 0, the value that means never for LastRead.
TDateTime GetTime(const std::uint8_t* p) {
    const double t = le::Load<double>(p);
    return std::isfinite(t) ? t : 0.0;
}

// Only byte 1 means QMS2; every other value, including a damaged one, reads as T55.
StationType TypeOf(std::uint8_t b) {
    return b == 1 ? StationType::QMS2 : StationType::T55;
}

// A QMS2 station is always stand-alone, as is any byte above 2, so the cast below only ever sees
// 0, 1 or 2.
StationRelation RelationOf(std::uint8_t b, StationType type) {
    if (type == StationType::QMS2 || b > 2)
        return StationRelation::StandAlone;
    return static_cast<StationRelation>(b);
}

// Concatenates the current-layout records of every entry in table order; the run-time parts are
// not written.
std::string SerializeTable(const StationTable& table) {
    std::string bytes;
    bytes.reserve(table.size() * kStationRecordSize);
    for (const auto& e : table) {
        const auto rec = EncodeStation(e.S);
        bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
    }
    return bytes;
}

}  // namespace

const char* StationTypeName(StationType t) {
    return t == StationType::QMS2 ? "QMS2" : "T55";
}

// Kinds outside 0 to 3 give an empty name.
const char* T55KindName(int kind) {
    static constexpr const char* kNames[kT55Kinds] = {"CTS", "CURR", "OX1", "OX2"};
    return kind >= 0 && kind < kT55Kinds ? kNames[kind] : "";
}

const char* ResultName(int code) {
    static constexpr const char* kNames[] = {"NA",   "OK",       "Timeout", "AuthErr", "NoData",
                                             "Read", "WaitSamp", "Ref",     "Abs",     "Error"};
    // Codes below 0 or above 9, such as kResConnectFailed, show as Error.
    if (code < 0 || code > 9)
        code = 9;
    return kNames[code];
}

std::array<std::uint8_t, kStationRecordSize> EncodeStation(const StationStoredRecord& s) {
    // Zero-initialised, so the unused bytes after each string's text are written as zeros.
    std::array<std::uint8_t, kStationRecordSize> r{};
    std::uint8_t* p = r.data();
    p[off::Version] = 2;
    p[off::Type] = static_cast<std::uint8_t>(s.Type);
    // A QMS2 record always stores relation 0, which RelationOf reads back as stand-alone.
    p[off::Relation] = s.Type == StationType::QMS2 ? 0 : static_cast<std::uint8_t>(s.Relation);
    p[off::UseFtp] = s.UseFtp ? 1 : 0;
    PutString(p + off::Name, s.Name, kNameCapacity);
    PutString(p + off::Prefix, s.Prefix, kNameCapacity);
    PutString(p + off::User, s.User, kNameCapacity);
    PutString(p + off::Password, s.Password, kNameCapacity);
    le::Store<std::int32_t>(p + off::Interval, s.Interval);
    le::Store<std::int32_t>(p + off::SyncDays, s.SyncDays);
    le::Store<double>(p + off::LastRead, s.LastRead);
    le::Store<double>(p + off::NextRead, s.NextRead);
    le::Store<std::int32_t>(p + off::Span, s.Span);
    le::Store<std::int32_t>(p + off::LastProfile, s.LastProfile);
    p[off::Active] = s.Active ? 1 : 0;
    PutString(p + off::Host, s.Host, kHostCapacity);
    PutString(p + off::Folder, s.Folder, kFolderCapacity);
    return r;
}

// The version byte is not read: the result always says 2, and p must point at a whole 558-byte
// record.
StationStoredRecord DecodeStation(const std::uint8_t* p) {
    StationStoredRecord s;
    s.Version = 2;
    s.Type = TypeOf(p[off::Type]);
    s.Relation = RelationOf(p[off::Relation], s.Type);
    s.UseFtp = p[off::UseFtp] != 0;
    s.Name = GetString(p + off::Name, kNameCapacity);
    s.Prefix = GetString(p + off::Prefix, kNameCapacity);
    s.User = GetString(p + off::User, kNameCapacity);
    s.Password = GetString(p + off::Password, kNameCapacity);
    s.Interval = le::Load<std::int32_t>(p + off::Interval);
    // A negative day count from the file is held to 0, which means all files.
    s.SyncDays = std::max(0, le::Load<std::int32_t>(p + off::SyncDays));
    s.LastRead = GetTime(p + off::LastRead);
    s.NextRead = GetTime(p + off::NextRead);
    s.Span = le::Load<std::int32_t>(p + off::Span);
    s.LastProfile = le::Load<std::int32_t>(p + off::LastProfile);
    s.Active = p[off::Active] != 0;
    s.Host = GetString(p + off::Host, kHostCapacity);
    s.Folder = GetString(p + off::Folder, kFolderCapacity);
    return s;
}

// UseFtp, SyncDays and LastProfile have no place in this layout and keep their defaults, so a
// converted station has FTP off and syncs all days.
StationStoredRecord DecodeOldStation(const std::uint8_t* p) {
    StationStoredRecord s;
    s.Version = 2;
    s.Type = TypeOf(p[1]);
    s.Relation = RelationOf(p[2], s.Type);
    s.Name = GetString(p + old::Name, kNameCapacity);
    s.Prefix = GetString(p + old::Prefix, kNameCapacity);
    s.User = GetString(p + old::User, kNameCapacity);
    s.Password = GetString(p + old::Password, kNameCapacity);
    s.Interval = le::Load<std::int32_t>(p + old::Interval);
    s.LastRead = GetTime(p + old::LastRead);
    s.NextRead = GetTime(p + old::NextRead);
    s.Span = le::Load<std::int32_t>(p + old::Span);
    s.Active = p[old::Active] != 0;
    s.Host = GetString(p + old::Host, kHostCapacity);
    s.Folder = GetString(p + old::Folder, kFolderCapacity);
    return s;
}

std::string OldStationFileCopy(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // With no dot in the last path part, "/a.b/db" gets ".~DBS" appended, giving "/a.b/db.~DBS".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".~DBS";
    // Puts a tilde after the last dot: "VX800TCPdb.DBS" becomes "VX800TCPdb.~DBS".
    return path.substr(0, dot + 1) + "~" + path.substr(dot + 1);
}

StationFileLoad LoadStationFile(const std::string& path) {
    StationFileLoad load;
    // A missing file is not an error: the table is empty and Error stays empty.
    if (!FileExists(path))
        return load;
    const auto bytes = ReadFileBytes(path);
    if (!bytes) {
        load.Error = ErrnoText(path);
        return load;
    }
    // An empty file gives an empty table and is not converted.
    if (bytes->empty())
        return load;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    // Only the first byte decides the layout of the whole file; any value other than 2 means the
    // older one.
    const bool current = data[0] == 2;
    // With 1200 bytes in the current layout, two records (1116 bytes) are decoded and the last 84
    // bytes are dropped.
    const std::size_t size = current ? kStationRecordSize : kOldStationRecordSize;
    // A trailing part record (a damaged file) is left out.
    for (std::size_t at = 0; at + size <= bytes->size(); at += size) {
        StationEntry e;
        e.S = current ? DecodeStation(data + at) : DecodeOldStation(data + at);
        // A slave is never read on its own schedule, so its next read is set past kNeverShownFrom
        // whatever the file held.
        if (e.S.Relation == StationRelation::Slave)
            e.S.NextRead = kNeverRead;
        load.Table.push_back(std::move(e));
    }
    if (!current) {
        std::string error;
        const std::string copy = OldStationFileCopy(path);
        // The copy of the original bytes is written first, and the file is rewritten only if that
        // worked, so a failed copy leaves the older file as it was; the decoded table is returned
        // either way.
        if (!WritePrivateFile(copy, *bytes, error) || !SaveStationFile(path, load.Table, error))
            load.Error = error;
        else
            load.Converted = true;
    }
    return load;
}

bool SaveStationFile(const std::string& path, const StationTable& table, std::string& error) {
    const std::size_t slash = path.find_last_of('/');
    // Creates the parent folders first; a path without a slash has no folder part and is written
    // relative to the working folder.
    if (slash != std::string::npos && !MakeFolders(path.substr(0, slash), error))
        return false;
    return WritePrivateFile(path, SerializeTable(table), error);
}

std::string DefaultStationFilePath() {
    // XDG_DATA_HOME is used only when it is an absolute path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/QXP/" + kStationFileName;
    std::string home;
    // Falls back from HOME to the password database; if neither gives a folder, home stays empty
    // and the path begins at the root.
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    return home + "/.local/share/QXP/" + kStationFileName;
}

// Returns the first match, so with duplicate names the lower index wins.
int FindStation(const StationTable& table, std::string_view name) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (SameNameIgnoringCase(table[i].S.Name, name))
            return static_cast<int>(i);
    return -1;
}

}  // namespace vx
