// vx800 split: a file set divided at the start of one of its series into two
// new sets.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* SplitHelp();
// Exit status 0 split, 1 the file could not be split, 2 a usage error.
int RunSplit(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
             std::FILE* err = stderr);

}  // namespace vx::cli
