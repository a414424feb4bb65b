// What the build says about itself (the version information of the program).
#pragma once

namespace vx {

// Built with -DVX_SPECIAL_BUILD=ON: the program offers the repair of files
// that old program versions converted wrongly (Util > "CORRECT WRONG
// SALINITY/CONDUCTIVITY DATA"). Release builds are not special.
bool IsSpecialBuild();

}  // namespace vx
