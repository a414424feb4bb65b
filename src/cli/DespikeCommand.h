// vx800 despike: replaces a range of measurements of a file set on disk by a
// straight line between its neighbours, for the channels named.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

const char* DespikeHelp();
int RunDespike(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
