// Numbers as the sound-velocity formats and the sonar sentences write them:
// "." as the decimal point whatever the locale, rounding half away from
// zero (as the list export does), right-aligned in a field when asked.
#pragma once

#include <string>

namespace vx {

// `value` with `decimals` decimals, right-aligned in at least `width`
// characters (padded with blanks on the left).
std::string FixedText(double value, int decimals, int width = 0);
// The same appended to `out` (allocates nothing when `out` has room).
void AppendFixedText(std::string& out, double value, int decimals, int width = 0);

// Degrees and minutes of an angle as NMEA and the profile datagrams write
// them: `degreeDigits` digits of whole degrees, then the minutes with
// `minuteDecimals` decimals in 3 + decimals characters ("6023.48"). The
// sign is dropped. Minutes that round to 60 carry into the degrees.
std::string DegreesMinutesText(double degrees, int degreeDigits, int minuteDecimals);

}  // namespace vx
