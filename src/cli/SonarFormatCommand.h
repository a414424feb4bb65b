// vx800 sonar-format: instrument data lines in, sonar sentences out, as the
// live relay sends them; vx800 gps: the positions a GPS sends.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

// The commands' help texts.
std::string SonarFormatHelp();
std::string GpsHelp();

// Reads `in` to its end. Exit status 0, or 2 for a usage error.
int RunSonarFormat(const std::vector<std::string>& args, std::FILE* in = stdin,
                   std::FILE* out = stdout, std::FILE* err = stderr);
// Exit status 0 after --count positions, 1 when the port cannot be used,
// 2 for a usage error.
int RunGps(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
           std::FILE* err = stderr);

}  // namespace vx::cli
