// vx800 netcdf and vx800 odv: a file set for analysis tools and data centres.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kNetcdfHelp;
extern const char* const kOdvHelp;

int RunNetcdf(const std::vector<std::string>& args, bool verbose);
int RunOdv(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
