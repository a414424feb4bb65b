// File naming rules of a measurement file set and a few file helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The name without its extension when the extension, dot included, is at
// most 4 characters long; otherwise the whole name.
std::string BaseOfFileName(std::string_view fileName);

// The name a file is renamed to before it is overwritten: a.VX8 -> a.~VX8,
// then a.~VX8~1 ... a.~VX8~99. When all exist, a.~VX8~99 is deleted and
// returned.
std::string BackupName(const std::string& fileName);

// The name part without directory ("/d/x.VX8" -> "x.VX8").
std::string FileNameOnly(std::string_view path);

bool FileExists(const std::string& path);

// The file of the set `base` with extension `ext` (".OX2"): the file on disk
// whose name matches in any letter case, an exact match first, so that sets
// copied from media that ignore case ("cast.vx8", "Cast.Vx8") open and keep
// their names. When there is none, the name a new file gets: the stem of the
// set's main file as found, and the extension in lower case when the main
// file's is, else as given.
std::string SetFilePath(const std::string& base, std::string_view ext);

// Equal names when letter case is ignored (ASCII letters only).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
std::optional<std::uint64_t> FileSizeOf(const std::string& path);

// Writes through "<path>.tmp~" and a rename, so a failed write leaves any
// previous file untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace vx
