// vx800 callrun: the stations of the register called through a modem (or
// a direct line, or the network) and read out, at once, at a time or every
// day, with retries.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kCallRunHelp;

// The arguments after "callrun"; 0 when every station called was read out
// (or ended "No inst"/"Empty"), 1 when a station failed or the register or
// port could not be used, 2 a bad command line.
int RunCallRun(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
