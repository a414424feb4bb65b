// vx800 regdb: the register of remote stations from the command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kRegdbHelp;

// The arguments after "regdb"; 0 done, 1 failed (the register could not be
// read or written, no such station), 2 a bad command line.
int RunRegdb(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace vx::cli
