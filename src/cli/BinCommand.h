// vx800 bin: the down-cast (or up-cast) of a series without its loops,
// averaged into pressure or depth bins or interpolated to standard levels,
// written as CSV, NetCDF or a new file set.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

std::string BinHelp();

// Exit status 0 written, 1 the file, the series, the cast part or OUT could
// not be used, 2 a usage error (the help then goes to `err`).
int RunBin(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
           std::FILE* err = stderr);

}  // namespace vx::cli
