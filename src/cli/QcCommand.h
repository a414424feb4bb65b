// vx800 qc: the quality-control flags of every sample of a file set, as
// text or JSON, kept beside the set in NAME.QCF on request.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

std::string QcHelp();

// Exit status 0 shown, 1 the file, the series or the configuration could
// not be used or the flags not written, 2 a usage error.
int RunQc(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
          std::FILE* err = stderr);

}  // namespace vx::cli
