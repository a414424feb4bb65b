// vx800 surfer: iso-line data for SURFER from stations of measurement files,
// as the desktop program's Util > Iso-line data for SURFER writes it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* SurferHelp();
// Exit status 0 written, 1 a station could not be used or a file written, 2 a usage error.
int RunSurfer(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
              std::FILE* err = stderr);

}  // namespace vx::cli
