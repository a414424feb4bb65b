// "vx800 info FILE": a readable summary of a measurement file set.
#pragma once

#include <string>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"

namespace vx::cli {

// Names of the recorded channels, e.g. "salinity, temperature, pressure".
std::string ChannelNames(const DerivedFlags& f, int32_t flags);
// The summary of the set open in `s`.
std::string DescribeFileSet(const Session& s, const ChannelCatalogue& cat);

}  // namespace vx::cli
