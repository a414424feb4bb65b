// The measurement file set on disk: ".VX8" (header and records), ".OX2"
// (oxygen), ".OP2" (optional channels), ".GP2" (positions), ".RF2" (series
// lines) and ".INI" (per-file options), sharing one base name.
#pragma once

#include <string>
#include <vector>

#include "Session.h"

namespace vx {

struct FileResult {
    bool ok = true;
    std::string error;   // names the file and what went wrong; empty on success
    bool shown = false;  // the user has been told already (in a box of its own)
    explicit operator bool() const { return ok; }
    static FileResult Fail(std::string why) { return FileResult{false, std::move(why)}; }
};

// A further file of the set written by the same save, so that it changes
// together with the others: its extension (".RF2"), content and whether an
// old one is kept under its backup name.
struct ExtraFile {
    std::string Ext;
    std::string Bytes;
    bool KeepBackup = true;
};

struct SaveAlso {
    std::vector<ExtraFile> Files;
    // False when the caller has kept the old main file under another name.
    bool MainBackup = true;
};

inline constexpr const char* kFileTypeNotCompatible = "File type not compatible.";

// Loads the set named by Store.FileBase into the store, converting files of
// older versions. Success with no records leaves Store.Loaded false.
FileResult OpenFileSet(Session& s);
// Writes the store back; every file it replaces is first kept under its
// backup name. Nothing on disk changes when writing fails, and a save cut
// off by a crash is completed when the set is next opened or saved.
FileResult SaveFileSet(Session& s, bool mainOnly, bool recompute, const SaveAlso& also = {});
// The series lines of the store as the bytes of a ".RF2" file.
std::string EncodeRefFile(const MeasStore& st);
// The path of a file of the open set (any letter case, see SetFilePath).
std::string SetFileOf(const Session& s, const char* ext);
// Removes the new copies left by a save of the set `base` that was stopped
// before its commit began.
void RemoveStaleCopies(const std::string& base);
// Completes a save of the set `base` that was cut off, when there is one.
FileResult FinishInterruptedSave(const std::string& base);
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
