// vx800 plot: a graph of one series drawn without a display and written as
// a PNG, SVG or PDF picture, for reports and scripts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::cli {

const char* PlotHelp();

// Exit status: 0 written, 1 the file, the series or the picture failed,
// 2 usage error.
int RunPlot(const std::vector<std::string>& args, bool verbose, std::FILE* out = stdout,
            std::FILE* err = stderr);

}  // namespace vx::cli
