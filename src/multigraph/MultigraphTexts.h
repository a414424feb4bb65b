// The texts of the multigraph window: its caption, the value fields, the
// graph base items and the label above the chart.
#pragma once

#include <string>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "multigraph/VerticalAxis.h"

namespace vx {

// "Multigraph - " + instrument text + " Ref: " + serial number + " - " +
// file name.
std::string MultigraphCaption(const Session& s);

// The value with the channel's decimals; empty for a missing value.
std::string ValueFieldText(double value, int decimals, char separator);

// Depth heading + " (" + unit + ")", or "Time (" + time unit name + ")".
std::string GraphBaseItem(GraphBase base, const ChannelCatalogue& cat, const TimeUnitChoice& unit);

// The "Data displayed from" line of the legend for the selected range.
std::string DisplayedRangeText(const Session& s);

inline constexpr const char* kLiveRangeText = "Log download in progress.";
inline constexpr const char* kNoDataInSeries = "No data in series";

}  // namespace vx
