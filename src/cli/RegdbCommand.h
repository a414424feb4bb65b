// vx800 regdb: the register of remote stations from the command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kRegdbHelp;

// The arguments after "regdb"; 0 done, 1 failed (the register could not be
// read or written, no such station), 2 a bad command line.
// The register's folder for --db PATH: PATH itself, or the folder of a
// register file named by PATH (a name ending in ".DBS").
std::string RegisterFolderOf(const std::string& db);

int RunRegdb(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace vx::cli
