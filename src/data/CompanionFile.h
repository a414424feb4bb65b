// The companion files of a file set that older program versions do not read
// (the cast parts NAME.CST, the quality flags NAME.QCF): written through the
// set's own crash-safe commit, so that they never mix with a save of it.
#pragma once

#include <string>

#include "data/FileSet.h"

namespace vx {

// Writes `base` + `ext` with `text`, after completing a save of the set cut
// off earlier; empty `text` removes the file.
FileResult WriteCompanionFile(const std::string& base, const char* ext, const std::string& text);

}  // namespace vx
