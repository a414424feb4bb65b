// The samples a moored station's reads have stored: its CTD data files
// (prefix ... "cts.txt") in its folder, read back for a time window, with
// the columns found by name in each file's "#Date" line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"

namespace vx {

struct T55Sample {
    TDateTime Time = 0;
    // -999 where the file has no such column or the value does not read.
    double Turbidity = -999, Fluorescence = -999, Oxygen = -999, Pressure = -999;
};

// One sample of a station with every channel of its data file: its time,
// and per channel its value (-999 when unknown or missing) and the text the
// station gave (empty when missing).
struct SampleRow {
    TDateTime Time = 0;
    std::vector<double> Values;
    std::vector<std::string> Texts;
};

// The newest samples of a station, oldest first, with its channels: the
// names of the "#Date" line after the date and time ("Press", "Temp" ...).
struct RecentSamples {
    std::vector<std::string> Channels;
    std::vector<SampleRow> Rows;
};

// The channel names of a "#Date - Time - Press - ..." line.
std::vector<std::string> T55Channels(std::string_view columnLine);

// The last `count` samples of the station's data files, with the channels
// of the newest file (a channel an older file lacks is missing there).
RecentSamples ReadRecentT55Samples(const std::string& folder, const std::string& prefix,
                                   std::size_t count);
// The same for the text of one data file.
RecentSamples RecentT55SamplesOfText(std::string_view text, std::size_t count);

// The data files of a station: names that begin with `prefix`, end with
// ".txt" and contain "cts.txt" (any letter case), sorted by name.
std::vector<std::string> T55DataFiles(const std::string& folder, const std::string& prefix);

// The samples taken after `from` and not after `to`, oldest first. The
// files are read from the newest; reading stops after a file that held a
// sample from before `from`.
std::vector<T55Sample> ReadT55Samples(const std::string& folder, const std::string& prefix,
                                      TDateTime from, TDateTime to);

// The same for the text of one data file.
std::vector<T55Sample> T55SamplesOfText(std::string_view text, TDateTime from, TDateTime to);

}  // namespace vx
