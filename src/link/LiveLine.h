// Instrument data lines as the live sonar relay reads them: code letters
// and numbers ("N 123 T 10.123 P 12.34 S 35.01 c 1490.12"), the values
// kept from line to line. Pure functions of the text and the kept values.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "text/SonarSentences.h"

namespace vx {

// The values kept between lines; -999 until received.
struct LiveValues {
    double C = -999, P = -999, S = -999, T = -999, c = -999;
};

struct LiveLineResult {
    bool Used = false;        // a line the relay reads (it begins with N or P)
    bool Suppressed = false;  // P or c did not read: no sentence for this line
    bool GotS = false;        // salinity came in this line
    bool GotSoundVel = false;
    bool GotValue = false;  // C, P, S, T or c read as a number in this line
};

// A number field holds at most this many characters (+, -, ., digits).
inline constexpr std::size_t kMaxLiveNumber = 10;

// Reads a line into `v`. Only lines that begin with "N" or "P" (after up
// to 4 leading characters) are read. From that N or P on:
// a code letter, then the first number after it, and so on. C, P, S, T and
// c set their values; other letters are skipped. A number that does not
// read, or reads exactly "023" (the instruments' error mark), leaves C, S
// and T missing and suppresses the line when it is P or c.
LiveLineResult ParseLiveLine(std::string_view line, LiveValues& v);

// Depth (or pressure) of salinity, temperature and pressure, by the depth method.
using DepthOf = std::function<double(double S, double T, double P)>;

// The measurement of a line as the relay sends it: read as above, salinity
// from conductivity when it did not come, sound velocity from salinity when
// it did not come, depth from the pressure. Nothing for a line the relay
// does not read or suppresses, nor for one that gave no value of its own. The text of the result is `line`.
std::optional<SonarValues> LiveMeasurement(std::string_view line, LiveValues& v,
                                           const DepthOf& depthOf);

}  // namespace vx
