// The texts that name what is shown: the legend panel above the tables and
// graphs, and the short instrument line of the list page.
#pragma once

#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "views/ViewState.h"

namespace vx {

// The instrument as the program names it: its channel codes and model
// ("SCTDOX 810").
std::string InstrumentText(const Session& s);

// File, series, instrument, interval, displayed range and, with the GPS
// display on, the series' positions; the bare captions without a file.
std::vector<std::string> LegendLines(const Session& s, const ViewState& v);

// The position lines of one series as the legend writes them for the
// selected one: none without GPS display or positions.
std::vector<std::string> SeriesPositionLines(const Session& s, int series, char separator);

// "Interval: " and the series' integration, air pressure, fixed salinity
// and chart datum; `printed` writes no integration as the printed list does.
std::string SeriesDetailText(const Session& s, const ChannelCatalogue& cat, int series,
                             char separator, bool printed);

// Empty without a file.
std::string ShortInstrumentLine(const Session& s, const ChannelCatalogue& cat, const ViewState& v);

}  // namespace vx
