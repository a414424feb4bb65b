/*
 * Writes and reads an offset from UTC held as whole minutes. UtcOffsetField splits the size of the
 * offset into hours and minutes behind a sign, so -210 gives "-03:30", and UtcOffsetText puts
 * "UTC" in front. ParseUtcOffset takes either signed hours:minutes or a decimal number of hours,
 * and both paths share the ±14-hour limit.
 */
#include "text/UtcOffsetText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/DecimalText.h"

namespace vx {

std::string UtcOffsetField(int minutes) {
    char text[16];
    const int a = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

std::string UtcOffsetText(int minutes) {
    return "UTC" + UtcOffsetField(minutes);
}

std::optional<int> ParseUtcOffset(std::string_view text) {
    text = TrimmedBlanks(text);
    int minutes = 0;
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        std::string_view hours = text.substr(0, colon), rest = text.substr(colon + 1);
        // The sign is read from the text and not from the parsed hours, so "-0:30" still gives
        // -30.
        const bool negative = !hours.empty() && hours.front() == '-';
        if (!hours.empty() && (hours.front() == '-' || hours.front() == '+'))
            hours.remove_prefix(1);
        int h = 0, m = 0;
        const auto a = std::from_chars(hours.data(), hours.data() + hours.size(), h);
        const auto b = std::from_chars(rest.data(), rest.data() + rest.size(), m);
        // Both parts must be numbers with nothing left over. The minutes must be exactly two
        // digits up to 59: "+05:30" gives 330, while "5:7" and "5:60" are refused.
        if (hours.empty() || rest.size() != 2 || a.ec != std::errc() ||
            a.ptr != hours.data() + hours.size() || b.ec != std::errc() ||
            b.ptr != rest.data() + rest.size() || m > 59)
            return std::nullopt;
        minutes = (negative ? -1 : 1) * (h * 60 + m);
    } else {
        // Decimal hours must come to whole minutes: "-3.5" gives -210, while "2.01" (120.6
        // minutes) is refused.
        const std::optional<double> hours = ParseDecimal(text);
        if (!hours)
            return std::nullopt;
        const double m = *hours * 60.0;
        // A whole number of minutes, allowing for the decimal's rounding.
        if (std::fabs(m - std::round(m)) > 1e-6)
            return std::nullopt;
        if (std::fabs(m) > 14 * 60)
            return std::nullopt;
        minutes = static_cast<int>(std::lround(m));
    }
    // Both branches end here: "14:59" passes the colon checks but is 899 minutes, so it is
    // refused.
    if (minutes < -14 * 60 || minutes > 14 * 60)
        return std::nullopt;
    return minutes;
}

}  // namespace vx
