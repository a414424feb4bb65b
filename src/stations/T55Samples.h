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
