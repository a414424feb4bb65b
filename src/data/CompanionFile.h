// The companion files of a file set that older program versions do not read
// (the cast parts NAME.CST, the quality flags NAME.QCF): written through the
// set's own crash-safe commit, so that they never mix with a save of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/FileSet.h"

namespace vx {

// The text of `base` + `ext`; nothing when there is no such file.
std::optional<std::string> ReadCompanionFile(const std::string& base, const char* ext);

// The companion files are small INI texts with a section per series,
// "[PREFIXn]": n, when `section` is one (the prefix in any case, n a whole
// number from 0).
std::optional<int> NumberedSection(std::string_view section, std::string_view prefix);
// A whole decimal number and nothing else around it.
std::optional<int> WholeNumberOf(std::string_view text);

// Writes `base` + `ext` with `text`, after completing a save of the set cut
// off earlier; empty `text` removes the file.
FileResult WriteCompanionFile(const std::string& base, const char* ext, const std::string& text);

}  // namespace vx
