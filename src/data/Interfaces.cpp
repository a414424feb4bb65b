/*
 * Reads the local wall clock with millisecond precision for the Clock interface and formats the
 * trace line prefix.
 */
#include "Interfaces.h"

#include <chrono>
#include <ctime>

namespace vx {

TDateTime SystemClock::Now() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    // Milliseconds come separately because time_t holds whole seconds.
    const int ms =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // A leap second of 60 is clamped to 59; a failed encoding gives 0.
    return EncodeDateTime(CivilDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                        local.tm_hour, local.tm_min,
                                        local.tm_sec > 59 ? 59 : local.tm_sec, ms})
        .value_or(0.0);
}

std::string TracePrefix(TDateTime localTime) {
    return FormatDateTime(localTime, "yyyy.mm.dd-hh:nn:ss.zzz: ");
}

}  // namespace vx
