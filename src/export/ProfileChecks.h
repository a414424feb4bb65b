// The checks a profile passes before it is written or sent: each failure
// names the row and why, so that no profile leaves that its receiver would
// refuse or misread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/ProfileBuild.h"

namespace vx {

inline constexpr double kSvPlausibleMin = 1400, kSvPlausibleMax = 1600;  // m/s

struct CheckSettings {
    double SvMin = kSvPlausibleMin, SvMax = kSvPlausibleMax;
    int MaxPoints = 0;           // a lower limit than the receiver's; 0: the receiver's
    int DepthDecimals = 2;       // as the format writes depths, which the receiver compares
    bool HasPosition = false;    // a position the format can carry was found
    bool PositionAsked = false;  // else the user is asked for one before writing
    bool HasTime = false;        // the series has a time stamp
    bool RecordedInUtc = false;  // the clock kept UTC: no offset applies
    std::optional<int> UtcOffsetMinutes;  // else the clock's offset from UTC, when known
    bool HasConductivityOnly = false;     // salinity is written from conductivity
    bool SalinityFixed = false;           // the file has neither: the set salinity is written
};

struct CheckLine {
    std::string Name;  // "Depths increase", ...
    bool Passed = true;
    std::string Detail;  // the first failing row and why
};

// One line as shown: "passed Name" or "FAILED Name", with ": Detail" when
// there is one.
std::string CheckLineText(const CheckLine& line);

struct ProfileCheckList {
    std::vector<CheckLine> Lines;
    bool Passed() const;
    // The failures, one line each ("Depths increase: row 3 ...").
    std::string Failures() const;
};

// The rows as the format writes them (after the one-cast rule), checked
// against the receiver limits of `format`.
ProfileCheckList CheckProfile(int format, const std::vector<ProfilePoint>& rows,
                              const CheckSettings& settings);

// The most rows the receiver of `format` takes besides the surface point and
// the extension the format adds itself; 0 for no limit. `userMax` lowers it.
int RowLimit(int format, int userMax);

}  // namespace vx
