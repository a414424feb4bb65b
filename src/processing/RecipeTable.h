// Helpers the recipe reader and its step table share.
#pragma once

#include <string>

namespace vx {

// The shortest text that reads back as `v`, with a point ("1.0", "0.25").
std::string FormatNumber(double v);
// "[settings], [casts], ... and [outputs]"
std::string StepNames();

}  // namespace vx
