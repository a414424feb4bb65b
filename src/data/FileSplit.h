// Dividing a measurement file set at the start of one of its series into two
// new sets: the first part holds the series before it, the last part that
// series and all after it. The files are copied block by block from disk,
// byte for byte, so a set of any length is split without loading it whole.
#pragma once

#include <string>

#include "FileSet.h"

namespace vx {

inline constexpr const char* kInvalidSplitPoint = "Invalid split point";
inline constexpr const char* kBlankOutputName = "Blank output file name";
inline constexpr const char* kSameOutputNames =
    "The first and the last part must have different file names.";

// What the "Split measurement file" dialog collects.
struct SplitRequest {
    std::string Input;  // file bases (paths without extension)
    std::string First;
    std::string Last;
    std::string AtSeries;  // the text of the split point field
};

// What the split wrote.
struct SplitResult {
    FileResult Result;
    long long FirstCount = 0, LastCount = 0;  // measurements in each part
};

// The warning for a file to split that does not exist.
std::string SplitInputMissingText(const std::string& base);
// The overwrite question for an output whose main file exists.
std::string SplitReplaceText(const std::string& base);

// True when the two sets are the same files on disk: the main files are one
// file (however the names are spelt), or neither exists yet and the names
// are equal apart from letter case.
bool SameFileSet(const std::string& baseA, const std::string& baseB);

// The split. `s` holds the input set, open (its series lines give the split
// point). Everything is checked first; a refused split shows its messages
// through the session's prompter and leaves the open file as it was.
// Otherwise the open file is closed and both parts are written; each part
// replaces every file of an older set of its name at once (the old files
// are kept under their backup names, and companions the input lacks go).
// Each part keeps the series lines of its series, the second part's record
// positions counted from its own first record.
SplitResult SplitFileSet(Session& s, const SplitRequest& request);

}  // namespace vx
