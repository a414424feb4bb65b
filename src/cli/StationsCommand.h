// "vx800 stations": the network station table and its scheduler without a
// display.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

int RunStations(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
