// "vx800 cal SUBCOMMAND": the calibration computations from text, printing
// the coefficient texts the calibration pages show and print.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

std::string CalHelp();
// Reads its text from the FILE argument or `in`; exit status 0, 1 (the
// input gave no result) or 2 (usage).
int RunCal(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace vx::cli
