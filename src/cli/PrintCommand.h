// vx800 print: the list, a table or the graphs of a file printed as the
// desktop program prints them, into a PDF file, without a display.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* PrintHelp();

// Exit status: 0 written, 1 the file, the series or the PDF failed, 2 usage error.
int RunPrint(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
             std::FILE* err = stderr);

}  // namespace vx::cli
