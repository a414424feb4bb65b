// "vx800 download": an unattended readout of an instrument, or a live
// recording of it, into a measurement file set.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

// The arguments after "download"; the exit status (0 saved, 1 not, 2 usage).
int RunDownload(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
