// Which clock the times of the current series were kept by, and so whether
// an offset from UTC given at export applies to them.
#pragma once

#include "data/Session.h"

namespace vx {

// Whether the instrument's clock kept local time over the current series:
// its series line's time-zone marker is anything but 0 (GMT; -999 when
// nothing was said), or the file has no series lines.
bool ClockKeptLocalTime(const Session& s);

// The offset in minutes (east positive) the current series' times are taken
// back to UTC by: `givenMinutes` when its clock kept local time, 0 for a
// series recorded in UTC.
int AppliedUtcOffset(const Session& s, int givenMinutes);

}  // namespace vx
