// "vx800 calc FUNCTION": the seawater equations on rows of numbers.
#pragma once

#include <cstdio>
#include <string>

namespace vx::cli {

// Reads rows from `in`, writes one result per row to `out` (%.17g) and
// problems to `err`; returns the exit status.
int RunCalc(const std::string& function, std::FILE* in, std::FILE* out, std::FILE* err);
std::string CalcHelp();

}  // namespace vx::cli
