/*
 * Builds the strings the multigraph window shows and prints: its caption, value field text, the
 * names of the vertical-axis base choices and the header lines above the chart. The range texts
 * rest on LegendLines. For a stored range the legend's "Data displayed from" line is taken as it
 * is. While a download runs, the legend's first lines are replaced by lines built from the
 * download's own figures.
 */
#include "multigraph/MultigraphTexts.h"

#include <cstdio>

#include "data/FileNames.h"
#include "text/ExportFormat.h"
#include "multigraph/CurveValues.h"
#include "views/LegendText.h"
#include "views/ListCells.h"

namespace vx {

std::string MultigraphCaption(const Session& s) {
    std::string out = "Multigraph - " + InstrumentText(s) + " Ref: ";
    AppendInteger(out, s.Store.Header.InstrumentNo);
    out += " - ";
    // With no file base the caption ends in " - " with no file name after it.
    if (!s.Store.FileBase.empty())
        out += FileNameOnly(SetFilePath(s.Store.FileBase, ".VX8"));
    return out;
}

std::string ValueFieldText(double value, int decimals, char separator) {
    std::string out;
    if (IsPlottable(value))
        AppendFixed(out, value, decimals, separator);
    return out;
}

std::string GraphBaseItem(GraphBase base, const ChannelCatalogue& cat, const TimeUnitChoice& unit) {
    if (base == GraphBase::Time)
        return "Time (" + unit.Name + ")";
    return cat.Depth.Heading + " (" + cat.Depth.Unit + ")";
}

std::string DisplayedRangeText(const Session& s) {
    static constexpr std::string_view kPrefix = "Data displayed from";
    // The legend is built with a default ViewState, and the first line that starts with the prefix
    // is returned; without one, only the bare prefix and ": " come back.
    for (std::string& line : LegendLines(s, ViewState{}))
        if (line.starts_with(kPrefix))
            return std::move(line);
    return std::string(kPrefix) + ": ";
}

std::vector<std::string> LiveHeaderLines(const Session& s, long serialNo, int firstIndex,
                                         int points, int intervalSeconds) {
    // Legend lines before this index are replaced by the live lines built here; from this index
    // on, the legend's lines are copied unchanged.
    constexpr std::size_t kFirstPositionLine = 5;
    std::vector<std::string> lines{kLiveRangeText, std::string()};
    std::string serial = "Serial No: ";
    AppendInteger(serial, serialNo);
    lines.push_back(serial);
    std::string interval = "Interval: ";
    if (intervalSeconds >= 60) {
        char minutes[32];
        // %g drops trailing zeros: 90 s gives "1.5 minutes" and 120 s gives "2 minutes".
        std::snprintf(minutes, sizeof minutes, "%g", intervalSeconds / 60.0);
        interval += minutes;
        interval += " minutes";
    } else {
        AppendInteger(interval, intervalSeconds);
        interval += " seconds";
    }
    lines.push_back(interval);
    std::string range = "Data displayed from: ";
    // An index outside the store, or a record without a time, leaves the range line as its bare
    // prefix.
    if (const auto first = firstIndex >= 0 && firstIndex < s.Store.Count()
                               ? s.Store.DateTimeOf(firstIndex)
                               : std::nullopt) {
        AppendTimeAndDay(range, *first);
        range += "   To: ";
        // The end adds points × interval in days: 120 points at 30 s add 3600 / 86400 ≈ 0.0417
        // days, one hour.
        AppendTimeAndDay(range, *first + static_cast<double>(points) * intervalSeconds / 86400.0);
    }
    lines.push_back(range);
    const std::vector<std::string> legend = LegendLines(s, ViewState{});
    for (std::size_t i = kFirstPositionLine; i < legend.size(); ++i)
        lines.push_back(legend[i]);
    return lines;
}

}  // namespace vx
