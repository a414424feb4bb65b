// Writing a profile export to its file.
#pragma once

#include <string>
#include <string_view>

#include "data/FileSet.h"

namespace vx {

// The bytes written to `path` through a temporary file beside it, put in
// place only when complete (an export replaces its file without a
// backup). On failure nothing changes at `path` and the error names it.
FileResult WriteExportFile(const std::string& path, std::string_view bytes);

// The save dialog's choice with `extension` added when its name has no ".".
std::string WithDefaultExtension(const std::string& chosen, const std::string& extension);

}  // namespace vx
