// Optional channel 2, recorded as an optical oxygen sensor, read from now
// on as the RINKO oxygen sensor it is: the header and the options file are
// saved together, with the backups of every save.
#pragma once

#include "data/FileSet.h"
#include "data/Session.h"

namespace vx {

inline constexpr const char* kNoOpticalOxygen2 =
    "Optional channel 2 of this file is not an optical oxygen sensor.";

// Refused (nothing changes) without an open set whose optional channel 2 is
// an optical oxygen sensor; when the save fails the open set keeps its old
// channel flags, like the files on disk.
FileResult ConvertToRinko(Session& s);

}  // namespace vx
