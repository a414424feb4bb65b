// vx800 lx560: the channel files stored in an LX560 communication unit
// downloaded into text files.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kLx560Help;

// The arguments after "lx560"; 0 when the unit's "End" came and every file
// was written, 1 when the port, the unit or a file failed, 2 a bad command line.
int RunLx560(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
