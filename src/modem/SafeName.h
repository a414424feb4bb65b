// Text from outside (a station's name, an instrument type or serial number
// sent by a remote unit, a station code from a register file) becomes part
// of a file name. It must never lead out of the folder chosen for the files
// or make a name the file system refuses.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The longest part of a name taken from outside.
inline constexpr std::size_t kMaxNamePart = 64;

// `text` as a piece of a file name: control characters dropped; path
// separators, dots and the characters Windows refuses (< > : " / \ | ? *)
// become "_"; surrounding blanks trimmed; cut to kMaxNamePart characters.
// Never contains a separator and is never "." or "..".
std::string SafeNamePart(std::string_view text);

// `folder` joined with `name` by one "/" (none added when the folder is
// empty or already ends with one).
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace vx
