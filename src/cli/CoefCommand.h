// vx800 coef and vx800 rinko: the instrument's coefficient lists read and
// written through its menu, and its oxygen sensor recalibrated.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kCoefHelp;
extern const char* const kRinkoHelp;

int RunCoef(const std::vector<std::string>& args, bool verbose);
int RunRinko(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
