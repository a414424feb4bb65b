// vx800 export-table: a table of a file set (standard depths, standard
// temperatures or standard depths sectioned) written as the desktop
// program's File > Export writes it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* ExportTableHelp();
// Exit status 0 written, 1 the file could not be used or written, 2 a usage error.
int RunExportTable(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
                   std::FILE* err = stderr);

}  // namespace vx::cli
