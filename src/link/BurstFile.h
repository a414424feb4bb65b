// A burst file read back: the raw text of a pressure burst captured from an
// instrument, recorded at five measurements a second.
//
//   Burst data from TRYX instrument
//   VX800 Decibar:20260514-080000;1234
//   P 12.345
//   ...
//
// The second line names the format ("VX800": pressure lines begin "P", the
// value after it; "Digi": lines begin "*", the value from the sixth
// character on), the pressure unit ("Decibar", "Bar", "PSI"; always decibar
// for VX800), the start time and the instrument number.
#pragma once

#include <string_view>
#include <vector>

#include "data/DateTime.h"

namespace vx {

inline constexpr int kBurstMaxMeasurements = 100000;
inline constexpr double kBurstSecondsPerMeasurement = 0.2;
// A burst series has no whole-second interval: its lines carry this one,
// shown as "0.2 seconds".
inline constexpr int16_t kBurstInterval = -1;

struct BurstRecording {
    bool Ok = false;  // the head lines were read
    std::string Error;
    bool Digi = false;
    double ToDecibar = 1.0;  // factor of the unit
    TDateTime Start = 0;
    long InstrumentNo = 0;
    std::vector<double> Pressures;  // decibar, at most kBurstMaxMeasurements
    int BadLines = 0;               // pressure lines whose value did not read
};

// The first line of a burst file: "burst data" in any case.
bool IsBurstFileStart(std::string_view firstLine);

// Reads a whole burst file.
BurstRecording ReadBurstFile(std::string_view text);

}  // namespace vx
