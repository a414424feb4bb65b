// Numbers as a user types them into the export dialogs and the command line.
#pragma once

#include <optional>
#include <string_view>

namespace vx {

// `text` without the blanks and tabs around it.
std::string_view TrimmedBlanks(std::string_view text);

// A plain decimal number: an optional sign, digits with at most one "." or
// "," (which stands for the point), blanks around it; nothing else.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace vx
