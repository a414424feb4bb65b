// vx800 series-edit: the air pressure, reference salinity, chart datum and
// start or end positions of series of a file set on disk.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kSeriesEditHelp;
int RunSeriesEdit(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
