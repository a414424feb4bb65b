// vx800 svp: the sound-velocity profile of one series in any format of the
// output chooser; vx800 lybin: the Lybin bathy file of one series.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

// Exit status 0 written, 1 the file, the series or the output could not be
// used, 2 a usage error (the help then goes to `err`).
// The commands' help texts.
std::string SvpHelp();
std::string LybinHelp();

int RunSvp(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
           std::FILE* err = stderr);
int RunLybin(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
             std::FILE* err = stderr);

}  // namespace vx::cli
