/*
 * Parses the text replies read from stations. SplitReply splits a reply into status flags and the
 * lines after the first empty line. ParseT55Page builds on it: it separates '#' header lines from
 * sample lines and picks out the voltage and the current turbidity, fluorescence and oxygen
 * values. The QMS parsers scan body lines for a clock, a status or a time interval. Numbers that
 * cannot be read come out as -999.
 */
#include "stations/StationPages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "link/InstrumentPort.h"

namespace vx {

namespace {

std::string_view Trim(std::string_view s) {
    // Only spaces and tabs are trimmed.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// `count` digits at 0-based `at`.
std::optional<int> Digits(std::string_view s, std::size_t at, std::size_t count) {
    // The call fails on a string that is too short or on any non-digit, so a sign or a space never
    // passes. For example, "2024" at 0 with count 4 gives 2024.
    if (at + count > s.size())
        return std::nullopt;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "hh:nn:ss" at 0-based `at`, as a time of day in days.
std::optional<double> TimeOfDayAt(std::string_view s, std::size_t at) {
    // The digits sit at at, at+3 and at+6, so "12:30:05" gives 12, 30 and 5.
    const auto h = Digits(s, at, 2), n = Digits(s, at + 3, 2), sec = Digits(s, at + 6, 2);
    if (!h || !n || !sec)
        return std::nullopt;
    return EncodeTime(*h, *n, *sec);
}

// "dd.mm.yyyy" at 0-based `at`.
std::optional<TDateTime> DateAt(std::string_view s, std::size_t at) {
    const auto d = Digits(s, at, 2), m = Digits(s, at + 3, 2), y = Digits(s, at + 6, 4);
    if (!d || !m || !y)
        return std::nullopt;
    return EncodeDate(*y, *m, *d);
}

bool StartsWithDigit(std::string_view s) {
    return !s.empty() && s.front() >= '0' && s.front() <= '9';
}

}  // namespace

ReplyLines SplitReply(std::string_view response) {
    ReplyLines r;
    std::vector<std::string_view> lines;
    while (!response.empty()) {
        const std::size_t nl = response.find('\n');
        std::string_view line = response.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        response.remove_prefix(nl + 1);
    }
    if (lines.empty())
        return r;
    // The flags come from the status line only, and the codes must have a space on each side.
    r.Auth401 = lines[0].find(" 401 ") != std::string_view::npos;
    r.Ok200 = lines[0].find(" 200 ") != std::string_view::npos;
    // Header lines run up to the first empty line, and the body starts after it. Without an empty
    // line, i runs past the end and the body stays empty.
    std::size_t i = 1;
    while (i < lines.size() && !lines[i].empty())
        ++i;
    for (++i; i < lines.size(); ++i)
        r.Body.emplace_back(lines[i]);
    // Trailing blank lines are dropped, so HasBody means at least one non-blank line.
    while (!r.Body.empty() && Trim(r.Body.back()).empty())
        r.Body.pop_back();
    r.HasBody = !r.Body.empty();
    return r;
}

std::string CleanLine(std::string_view raw) {
    return std::string(Trim(StripTags(raw)));
}

std::optional<TDateTime> SampleTime(std::string_view line) {
    // The date is read at positions 0, 5 and 8 and the time at 11, covering the first 19
    // characters. The separators are not read.
    const auto y = Digits(line, 0, 4), m = Digits(line, 5, 2), d = Digits(line, 8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    const auto date = EncodeDate(*y, *m, *d);
    const auto time = TimeOfDayAt(line, 11);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

double StationNumber(std::string_view text) {
    // A decimal comma is accepted and a leading '+' is dropped, so " +12,5 " gives 12.5. Empty,
    // partly numeric or non-finite text gives -999.
    text = Trim(text);
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    if (!s.empty() && s.front() == '+')
        s.erase(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return -999;
    return v;
}

int ColumnOf(std::string_view columnLine, std::string_view key) {
    // Header columns are separated by " - ", and a column's index is the number of separators
    // before the key. For example, "#Date - Time - Turb" with "Turb" gives 2.
    const std::size_t at = columnLine.find(key);
    if (at == std::string_view::npos)
        return -1;
    int column = 0;
    for (std::size_t p = columnLine.find(" - "); p != std::string_view::npos && p < at;
         p = columnLine.find(" - ", p + 3))
        ++column;
    return column;
}

// Sample values are split on spaces and tabs instead. Column 2 of "2024-01-02 10:00:00 3,4" is
// "3,4", which gives 3.4.
double ColumnValue(std::string_view line, int column) {
    if (column < 0)
        return -999;
    int index = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (index == column)
            return StationNumber(line.substr(i, end - i));
        ++index;
        i = end;
    }
    return -999;
}

T55Page ParseT55Page(std::string_view response) {
    T55Page page;
    const ReplyLines reply = SplitReply(response);
    if (reply.Auth401) {
        // A 401 reply gives Result 3. A reply without 200 returns with Result left at its default.
        page.Result = 3;
        return page;
    }
    if (!reply.Ok200)
        return page;
    std::vector<std::string> body;
    for (const std::string& raw : reply.Body)
        if (std::string line = CleanLine(raw); !line.empty())
            body.push_back(std::move(line));
    // Result 4 means the cleaned body is empty or does not start with a '#' line.
    if (body.empty() || body.front().front() != '#') {
        page.Result = 4;
        return page;
    }
    // Header gathers the '#' lines up to the first line that starts with a digit.
    for (const std::string& line : body) {
        if (StartsWithDigit(line))
            break;
        if (line.front() == '#')
            page.Header.push_back(line);
    }
    for (std::size_t i = 0; i < body.size(); ++i) {
        const std::string& line = body[i];
        // Every line not starting with '#' counts as a sample, wherever it stands.
        if (line.front() != '#') {
            page.Samples.push_back(line);
            continue;
        }
        // The first '#' line ending in " V" gives the voltage, taken from after its first comma up
        // to the " V". For example, "#Batt,12.3 V" gives 12.3.
        if (line.size() > 2 && line.ends_with(" V") && !page.Voltage) {
            const std::size_t comma = line.find(',');
            if (comma != std::string::npos)
                page.Voltage = StationNumber(
                    std::string_view(line).substr(comma + 1, line.size() - 2 - comma - 1));
        }
        // Only the first "#Date" line directly followed by a sample is used, and that sample gives
        // the current values. A missing column gives -999.
        if (line.starts_with("#Date") && !page.HasCurrent && i + 1 < body.size() &&
            body[i + 1].front() != '#') {
            page.HasCurrent = true;
            page.Turbidity = ColumnValue(body[i + 1], ColumnOf(line, "Turb"));
            page.Fluorescence = ColumnValue(body[i + 1], ColumnOf(line, "Fluor"));
            page.Oxygen = ColumnValue(body[i + 1], ColumnOf(line, "Oxyge"));
        }
    }
    page.Result = 1;
    return page;
}

std::vector<std::string> NewSamples(const std::vector<std::string>& samples,
                                    std::string_view lastTime) {
    std::vector<std::string> out;
    std::string last(lastTime);
    // Samples are walked from the end, which is the oldest, since the page lists the newest first,
    // as PageSpanMinutes also assumes. A line is taken only when its 19-character time is later
    // than the last one taken, so repeated or out-of-order lines are dropped and the result is
    // oldest first.
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
        const std::string key = it->substr(0, 19);
        if (key > last) {
            out.push_back(*it);
            last = key;
        }
    }
    return out;
}

std::optional<int> PageSpanMinutes(const std::vector<std::string>& samples, TDateTime now) {
    if (samples.empty())
        return std::nullopt;
    const auto newest = SampleTime(samples.front());
    const auto oldest = SampleTime(samples.back());
    // No span is given when either end is more than 300 days before now, or when the newest is not
    // later than the oldest.
    if (!newest || !oldest || now - *newest > 300 || now - *oldest > 300 || *newest <= *oldest)
        return std::nullopt;
    // Days are turned into minutes, so 0.5 days gives 720. The added 1e-6 keeps a value like
    // 719.9999999 from flooring to 719.
    const double minutes = (*newest - *oldest) * 1440.0;
    if (minutes > 1e9)
        return std::nullopt;
    return static_cast<int>(std::floor(minutes + 1e-6));
}

std::optional<TDateTime> ParseQmsClock(const std::vector<std::string>& body) {
    for (const std::string& raw : body) {
        const std::string line = CleanLine(raw);
        // A clock line needs "hh:nn:ss" at 0 and "dd.mm.yyyy" at 10, which takes at least 20
        // characters. The first line holding both wins.
        if (line.size() < 20)
            continue;
        const auto time = TimeOfDayAt(line, 0);
        const auto date = DateAt(line, 10);
        if (time && date)
            return *date + *time;
    }
    return std::nullopt;
}

QmsStatus ParseQmsStatus(const std::vector<std::string>& body) {
    QmsStatus st;
    for (const std::string& raw : body) {
        // Lowercasing makes the keys match regardless of case.
        const std::string line = Lower(CleanLine(raw));
        if (const std::size_t at = line.find("profile no:"); at != std::string::npos) {
            std::string_view rest = Trim(std::string_view(line).substr(at + 11));
            std::size_t n = 0;
            // At most 9 digits are read, so the value fits in an int.
            while (n < rest.size() && n < 9 && rest[n] >= '0' && rest[n] <= '9')
                ++n;
            if (n > 0) {
                int v = 0;
                std::from_chars(rest.data(), rest.data() + n, v);
                st.Profile = v;
            }
        }
        // Either key is accepted. The time follows right after it, and the date is read 10
        // characters later only when the text is longer than 19 characters.
        std::size_t key = line.find("next run is:");
        std::size_t keyLength = 12;
        if (key == std::string::npos) {
            key = line.find("next run:");
            keyLength = 9;
        }
        if (key != std::string::npos) {
            const std::string_view text = Trim(std::string_view(line).substr(key + keyLength));
            st.RunTime = TimeOfDayAt(text, 0);
            if (text.size() > 19)
                st.RunDate = DateAt(text, 10);
        }
    }
    return st;
}

std::optional<QmsTimeInt> ParseQmsTimeInt(const std::vector<std::string>& body) {
    for (const std::string& raw : body) {
        const std::string line = Lower(CleanLine(raw));
        // Only the leading '#' lines are searched; the first other line ends the search.
        if (line.empty() || line.front() != '#')
            break;
        if (!line.starts_with("#time-int:"))
            continue;
        QmsTimeInt t;
        std::string_view rest = Trim(std::string_view(line).substr(10));
        std::size_t n = 0;
        // Up to 6 digits give the interval in minutes. With none, IntervalMinutes keeps its
        // default.
        while (n < rest.size() && n < 6 && rest[n] >= '0' && rest[n] <= '9')
            ++n;
        if (n > 0)
            std::from_chars(rest.data(), rest.data() + n, t.IntervalMinutes);
        const auto timeAfter = [&](std::string_view key) -> std::optional<double> {
            const std::size_t at = line.find(key);
            if (at == std::string::npos)
                return std::nullopt;
            // "hh:mm:ss" is looked for in the 12 characters after the key, once trimmed.
            const std::string_view text =
                Trim(std::string_view(line).substr(at + key.size()).substr(0, 12));
            const auto h = Digits(text, 0, 2), m = Digits(text, 3, 2), s = Digits(text, 6, 2);
            if (!h || !m || !s)
                return std::nullopt;
            return EncodeTime(*h, *m, *s);
        };
        t.Start = timeAfter("start:");
        t.Finish = timeAfter("finish:");
        return t;
    }
    return std::nullopt;
}

}  // namespace vx
