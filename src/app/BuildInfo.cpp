#include "app/BuildInfo.h"

// Only this file sees the build option, so that switching it rebuilds little.
#ifndef VX800_SPECIAL_BUILD
#error "VX800_SPECIAL_BUILD is set by the build (0 or 1)"
#endif

namespace vx {

bool IsSpecialBuild() {
    return VX800_SPECIAL_BUILD != 0;
}

}  // namespace vx
