// vx800 tables: the standard depth, standard temperature or sectioned table
// of one series of a file set as plain text, as the table page shows it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* TablesHelp();

// Exit status 0 printed, 1 the file or the series could not be used, 2 a
// usage error (the help then goes to `err`).
int RunTables(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
              std::FILE* err = stderr);

}  // namespace vx::cli
