// The measurement file set on disk: ".VX8" (header and records), ".OX2"
// (oxygen), ".OP2" (optional channels), ".GP2" (positions), ".RF2" (series
// lines) and ".INI" (per-file options), sharing one base name.
#pragma once

#include <string>

#include "Session.h"

namespace vx {

struct FileResult {
    bool ok = true;
    std::string error;  // names the file and what went wrong; empty on success
    explicit operator bool() const { return ok; }
    static FileResult Fail(std::string why) { return FileResult{false, std::move(why)}; }
};

inline constexpr const char* kFileTypeNotCompatible = "File type not compatible.";

// Loads the set named by Store.FileBase into the store, converting files of
// older versions. Success with no records leaves Store.Loaded false.
FileResult OpenFileSet(Session& s);
// Writes the store back; every file it replaces is first renamed to its
// backup name. Nothing on disk changes when writing fails.
FileResult SaveFileSet(Session& s, bool mainOnly, bool recompute);
bool WriteRefFile(Session& s, const std::string& base);
void ReadRefFile(Session& s, const std::string& base);
// Overwrites only the header record of the main file. Refused (false) when
// the store's header would name other channels than the header on disk,
// apart from how an "OS" sensor is read: records and header always agree.
bool RewriteHeader(Session& s);
void LoadChannelOptions(Session& s, const std::string& base);
void MarkOSAsOxygen(Session& s);

// On-disk record size of the main file for a file version (0 when unknown).
int MainRecordSize(int fileType);
// On-disk size of a series line for a file version (0 when the version keeps none).
int RefLineSizeOf(int fileType);

}  // namespace vx
