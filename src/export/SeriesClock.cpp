#include "export/SeriesClock.h"

#include "seawater/SeriesEquations.h"

namespace vx {

bool ClockKeptLocalTime(const Session& s) {
    const RefLine* line = CurrentSeriesLine(s);
    return !line || line->TimeZone != 0;
}

int AppliedUtcOffset(const Session& s, int givenMinutes) {
    return ClockKeptLocalTime(s) ? givenMinutes : 0;
}

}  // namespace vx
