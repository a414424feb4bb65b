// A small cast with values chosen by hand, for the profile exports: six
// measurements going down to 10.76 dbar with a bounce at the third and one
// on the way up, salinity, conductivity, temperature, pressure and sound
// velocity recorded, and a start position. Every expected byte of the
// exports can be worked out from the table in ProfileCast.cpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/FileSet.h"

namespace vx::test {

struct CastRow {
    double P, T, S, C, c;
};
inline constexpr std::array<CastRow, 6> kCastRows = {{
    {1.20, 10.123, 35.012, 40.111, 1490.123},
    {2.50, 9.876, 35.020, 40.022, 1489.456},
    {2.46, 9.870, 35.021, 40.010, 1489.400},
    {5.00, 8.540, 35.100, 39.012, 1485.040},
    {10.76, 7.260, 35.200, 38.100, 1481.260},
    {3.00, 8.010, 35.150, 39.110, 1484.010},
}};
inline constexpr int kCastInstrument = 1234;
inline constexpr double kCastLat = 60.3913, kCastLon = 5.3221;  // 60°23.478' N, 5°19.326' E
// The first record at 2026-05-14 08:30:00, one every 2 seconds.

// Writes the set at `base` with the channel flags given (S C T D c by
// default); channels the flags leave out are stored missing (-999), or with
// the table's values when `keepUnflagged` (as a writer that does not look
// at the flags leaves them). The series line's time-zone marker is
// `timeZone` (0: the clock kept UTC; -999: nothing said, local time).
FileResult WriteProfileCast(const std::string& base, int32_t flags = 0x1F, bool position = true,
                            bool keepUnflagged = false, int16_t timeZone = -999);

// The same for a cast of the rows given (a test's own generated cast).
FileResult WriteCastRows(const std::string& base, const std::vector<CastRow>& rows,
                         int32_t flags = 0x1F, bool position = true, bool keepUnflagged = false,
                         int16_t timeZone = -999);

}  // namespace vx::test
