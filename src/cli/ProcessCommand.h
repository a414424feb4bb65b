// vx800 process: file sets through the steps of a recipe into outputs with
// their provenance, one input after another or several at a time.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

std::string ProcessHelp();

// Exit status 0 every input done or up to date, 1 any failed, 2 a usage or
// recipe error. The summary goes to `out`.
int RunProcess(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
               std::FILE* err = stderr);

}  // namespace vx::cli
