// What a series line tells of the clock and the position of its series.
#pragma once

#include "data/Records.h"

namespace vx {

// Whether the instrument's clock kept local time over a series: its line's
// time-zone marker is anything but 0 (GMT; -999 when nothing was said). With
// no series line (nullptr: the file has none) the clock counts as local.
inline bool KeptLocalTime(const RefLine* line) {
    return !line || line->TimeZone != 0;
}

// Whether a series line holds a start position: both its latitude and its
// longitude are above the missing mark.
inline bool HasStartPosition(const RefLine& line) {
    return line.StartLat > -998 && line.StartLon > -998;
}

}  // namespace vx
