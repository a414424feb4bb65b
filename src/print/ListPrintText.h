// The texts of the printed list besides its rows: the title line of every
// page and the block of lines before the first row of a series.
#pragma once

#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"

namespace vx {

// "List of VX810 data from file NAME.VX8.  SCTD 810 Serial No: 123".
std::string ListPrintTitle(const Session& s);
// "Page 3".
std::string PageNumberText(int page);

// "Start of meas series no. ...", the series' interval and details, and its
// positions when the GPS display shows them.
std::vector<std::string> SeriesBlockLines(const Session& s, const ChannelCatalogue& cat, int series,
                                          char separator);

}  // namespace vx
