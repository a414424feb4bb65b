// Lines of a text file: CR LF, LF or CR line ends.
#pragma once

#include <string_view>
#include <vector>

namespace vx::cal {

std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace vx::cal
