/*
 * Parses the --now time and the hh:nn times used by commands that run on a schedule.
 */
#include "RunClock.h"

#include <cstdio>

namespace vx::cli {

// Seconds are optional: when six fields are read they were left out and stay 0. If either
// EncodeDate or EncodeTime returns nothing, the text is rejected. Otherwise their sum is the
// moment as a TDateTime.
std::optional<TDateTime> ParseWhen(const std::string& t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    const int n =
        std::sscanf(t.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
    if (n < 6 || (sep != 'T' && sep != ' '))
        return std::nullopt;
    const auto date = EncodeDate(y, mo, d);
    const auto time = EncodeTime(h, mi, s);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

bool ParseHourMinute(const std::string& text, int& hour, int& minute) {
    if (text.size() < 4 || text.size() > 5)
        return false;
    const std::size_t colon = text.find(':');
    // The colon must be at index 1 or 2, with exactly two characters after it: "7:05" and "07:05"
    // pass, while "07:5" and "123:45" do not.
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() - colon != 3)
        return false;
    int h = 0, m = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == colon)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return false;
        (i < colon ? h : m) = (i < colon ? h : m) * 10 + (text[i] - '0');
    }
    if (h > 23 || m > 59)
        return false;
    hour = h;
    minute = m;
    return true;
}

}  // namespace vx::cli
