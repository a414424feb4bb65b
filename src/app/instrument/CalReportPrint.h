// The calibration reports on paper: lines of text in the terminal's fixed
// font from the top of the printable area, as many pages as they need.
#pragma once

#include <string>
#include <vector>

#include "print/PageGeometry.h"

class QPagedPaintDevice;

namespace vx {

inline constexpr const char* kCalReportDocument = "VX800 Calibration";

// The number of pages printed, 0 when the painter could not start.
int PrintReportLines(QPagedPaintDevice& device, const std::vector<std::string>& lines,
                     const PageMargins& margins);

}  // namespace vx
