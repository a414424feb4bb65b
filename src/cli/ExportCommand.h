// "vx800 list" and "vx800 export": the list export of one file and the bulk
// export of a folder, for scripts.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

int RunList(const std::vector<std::string>& args, bool verbose);
int RunExport(const std::vector<std::string>& args, bool verbose);
extern const char* const kListHelp;
extern const char* const kExportHelp;

}  // namespace vx::cli
