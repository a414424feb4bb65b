/*
 * Parses the time and number arguments of the sonar commands and reads the machine clock, local
 * and UTC, as TDateTime values through EncodeDateTime.
 */
#include "cli/SonarArgs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vx::cli {

namespace {

TDateTime FromTm(const std::tm& tm) {
    // tm_sec may be 60 on a leap second and is held at 59 so that the time encodes; an encoding
    // failure gives 0.0.
    return EncodeDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                           std::min(tm.tm_sec, 59), 0})
        .value_or(0.0);
}

}  // namespace

std::optional<TDateTime> ParseTimeArgument(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    const int n =
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    // 3 fields is a date alone and 6 a full time; 7 means characters follow the seconds, so
    // trailing text is refused.
    if (n != 3 && n != 6)
        return std::nullopt;
    return EncodeDateTime({y, mo, d, h, mi, s, 0});
}

std::optional<double> ParseNumberArgument(const std::string& text) {
    std::string_view t = text;
    if (!t.empty() && t[0] == '+')
        t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars does not take a leading "+", hence the strip above; "inf" and "nan" parse but
    // isfinite refuses them.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

TDateTime LocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return FromTm(tm);
}

TDateTime UtcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return FromTm(tm);
}

}  // namespace vx::cli
