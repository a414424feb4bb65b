// vx800 import: a text file (a capture of an instrument's memory dump, a
// burst file or a station file) turned into a measurement file set.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* ImportHelp();
// Exit status 0 saved, 1 nothing could be imported or saved, 2 a usage error.
int RunImport(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
              std::FILE* err = stderr);

}  // namespace vx::cli
