// vx800 tide: the water-level file ".TD1" of a series, as the desktop
// program's File > Export > Tide data writes it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* TideHelp();
// Exit status 0 written, 1 the file could not be used or written, 2 a usage error.
int RunTide(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
            std::FILE* err = stderr);

}  // namespace vx::cli
