// The texts of the multigraph window: its caption, the value fields, the
// graph base items and the label above the chart.
#pragma once

#include <string>
#include <vector>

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

// The page header of the multigraph printed while a download is in
// progress, in the legend's order (the download's note in place of the file
// name, no series): "Log download in progress.", "", "Serial No: " +
// serial, "Interval: " + n + " seconds" (n / 60 + " minutes" from 60 s),
// "Data displayed from: " + time of the first measurement + "   To: " +
// that time + points × interval, then the legend's position lines.
std::vector<std::string> LiveHeaderLines(const Session& s, long serialNo, int firstIndex,
                                         int points, int intervalSeconds);

inline constexpr const char* kLiveRangeText = "Log download in progress.";
inline constexpr const char* kNoDataInSeries = "No data in series";

}  // namespace vx
