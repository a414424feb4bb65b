// A binned (or interpolated) cast as comma-separated values: a header line
// ("pressure" or "depth", then "count" for bins or "interpolation" for
// standard levels, then the list's short headings of the channels), and one
// row per record: the bin centre or level, the samples averaged (or the
// interpolation's name), the mean of every recorded channel and the derived
// channels computed from the row's salinity, temperature and pressure.
// Windows-1252 with CR LF like the other text exports; "." before decimals;
// an empty field where there is no value.
#pragma once

#include <string>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "processing/BinnedCast.h"

namespace vx {

// `cat` names the channels (that of the file the cast came from).
std::string BinnedCsv(Session& binned, const ChannelCatalogue& cat, const BinnedRows& rows);

}  // namespace vx
