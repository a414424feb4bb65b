/*
 * Both answers come from the current series' line; AppliedUtcOffset passes the given offset
 * through only when ClockKeptLocalTime holds.
 */
#include "export/SeriesClock.h"

#include "data/SeriesLine.h"
#include "seawater/SeriesEquations.h"

namespace vx {

bool ClockKeptLocalTime(const Session& s) {
    return KeptLocalTime(CurrentSeriesLine(s));
}

int AppliedUtcOffset(const Session& s, int givenMinutes) {
    return ClockKeptLocalTime(s) ? givenMinutes : 0;
}

}  // namespace vx
