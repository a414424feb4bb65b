// The highs and lows of a buoy profile file that the absolute alert rules
// compare with their limits: samples within the depth band only.
#pragma once

#include <string>
#include <string_view>

#include "alerts/AlertRules.h"

namespace vx {

struct BuoyScan {
    AlertValues Values;  // no sample in the band: high -1e100, low +1e100
    std::string ProfileNo;
};

// `text` is the profile file: a line with "profile no:" (or "profileno:")
// gives the profile number; lines beginning with "N" are samples of fields
// separated by blanks, each a code and its value ("P12.5", "OT0.41"), the
// fields found by their place on the first sample line. Values that are not
// numbers are left out. Only channels with an active rule are scanned.
BuoyScan ScanBuoyProfile(std::string_view text, const AlertSettings& s, double minDepth,
                         double maxDepth);

}  // namespace vx
