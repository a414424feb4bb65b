// vx800 casts and vx800 layers: the parts of the casts of a file set (air,
// soak, down-cast, up-cast, loops) and their layers (mixed layer,
// thermocline, sonic layer, sound channel axis), as text or JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

std::string CastsHelp();
std::string LayersHelp();

// Exit status 0 shown, 1 the file, the series or a boundary could not be
// used, 2 a usage error (the help then goes to `err`).
int RunCasts(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
             std::FILE* err = stderr);
int RunLayers(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
              std::FILE* err = stderr);

}  // namespace vx::cli
