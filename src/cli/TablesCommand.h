// vx800 tables: the standard depth, standard temperature or sectioned table
// of one series of a file set as plain text, as the table page shows it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "views/TableRows.h"

namespace vx::cli {

const char* TablesHelp();

// The heading line and every row of the table, each column right-aligned
// to the widest of its width, heading and cells, columns two blanks apart.
std::string TableText(TableRows& rows);

// Exit status 0 printed, 1 the file or the series could not be used, 2 a
// usage error (the help then goes to `err`).
int RunTables(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
              std::FILE* err = stderr);

}  // namespace vx::cli
