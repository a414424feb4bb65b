#include "opendata/ExportChoices.h"

#include <charconv>
#include <cmath>

#include "data/SeriesLine.h"

namespace vx {
namespace {

std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// A plain decimal number: an optional sign, digits with at most one "." or
// ",", nothing else.
std::optional<double> Decimal(std::string_view t) {
    t = Trim(t);
    std::string text(t);
    bool point = false, digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if ((c == '+' || c == '-') && i == 0)
            continue;
        if (c == ',' || c == '.') {
            if (point)
                return std::nullopt;
            point = true;
            c = '.';
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// A number of degrees with an optional hemisphere letter after it.
std::optional<double> Degrees(std::string_view text, char positive, char negative, double limit) {
    text = Trim(text);
    double sign = 1;
    if (!text.empty()) {
        const char last = static_cast<char>(text.back() & ~0x20);  // upper case
        if (last == positive || last == negative) {
            sign = last == negative ? -1 : 1;
            text.remove_suffix(1);
            text = Trim(text);
            if (!text.empty() && (text.front() == '-' || text.front() == '+'))
                return std::nullopt;  // a sign and a letter say it twice
        }
    }
    const std::optional<double> v = Decimal(text);
    if (!v || std::fabs(*v) > limit)
        return std::nullopt;
    return sign * *v;
}

bool Within(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

}  // namespace

std::optional<int> ParseUtcOffset(std::string_view text) {
    text = Trim(text);
    int minutes = 0;
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        std::string_view hours = text.substr(0, colon), rest = text.substr(colon + 1);
        const bool negative = !hours.empty() && hours.front() == '-';
        if (!hours.empty() && (hours.front() == '-' || hours.front() == '+'))
            hours.remove_prefix(1);
        int h = 0, m = 0;
        const auto a = std::from_chars(hours.data(), hours.data() + hours.size(), h);
        const auto b = std::from_chars(rest.data(), rest.data() + rest.size(), m);
        if (hours.empty() || rest.size() != 2 || a.ec != std::errc() ||
            a.ptr != hours.data() + hours.size() || b.ec != std::errc() ||
            b.ptr != rest.data() + rest.size() || m > 59)
            return std::nullopt;
        minutes = (negative ? -1 : 1) * (h * 60 + m);
    } else {
        const std::optional<double> hours = Decimal(text);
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
    if (minutes < -14 * 60 || minutes > 14 * 60)
        return std::nullopt;
    return minutes;
}

std::optional<double> ParseLatitude(std::string_view text) {
    return Degrees(text, 'N', 'S', 90);
}

std::optional<double> ParseLongitude(std::string_view text) {
    return Degrees(text, 'E', 'W', 180);
}

std::optional<GivenPosition> ParsePositionPair(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> lat = ParseLatitude(text.substr(0, comma));
    const std::optional<double> lon = ParseLongitude(text.substr(comma + 1));
    if (!lat || !lon)
        return std::nullopt;
    return GivenPosition{*lat, *lon};
}

OpenDataCheck CheckOpenDataForm(const OpenDataForm& form) {
    OpenDataCheck c;
    ProfileChoices choices;
    choices.QcFlags = form.QcFlags;
    if (!Trim(form.UtcOffset).empty()) {
        choices.UtcOffsetMinutes = ParseUtcOffset(form.UtcOffset);
        if (!choices.UtcOffsetMinutes) {
            c.Field = OpenDataField::UtcOffset;
            c.Message = kInvalidUtcOffset;
            return c;
        }
    }
    const bool lat = !Trim(form.Lat).empty(), lon = !Trim(form.Lon).empty();
    if (lat != lon) {
        c.Field = lat ? OpenDataField::Lon : OpenDataField::Lat;
        c.Message = kPositionHalf;
        return c;
    }
    if (lat) {
        const std::optional<double> y = ParseLatitude(form.Lat);
        if (!y) {
            c.Field = OpenDataField::Lat;
            c.Message = kInvalidPositionLat;
            return c;
        }
        const std::optional<double> x = ParseLongitude(form.Lon);
        if (!x) {
            c.Field = OpenDataField::Lon;
            c.Message = kInvalidPositionLon;
            return c;
        }
        choices.Position = GivenPosition{*y, *x};
    }
    c.Choices = choices;
    return c;
}

std::optional<GivenPosition> KnownStartPosition(const RefLine& line) {
    // Longitudes from 0 to 360 east are positions too.
    if (!Within(line.StartLat, -90, 90) || !Within(line.StartLon, -180, 360))
        return std::nullopt;
    return GivenPosition{line.StartLat, line.StartLon};
}

SeriesFacts SeriesFactsOf(const Session& s) {
    const MeasStore& st = s.Store;
    SeriesFacts f;
    if (!st.RefLinesLoaded || st.RefCount < 1) {
        if (st.Count() > 0)
            f.Series = f.LocalClock = f.NoPosition = 1;
        return f;
    }
    for (int k = 1; k <= st.RefCount; ++k) {
        const RefLine& line = st.Ref(k);
        ++f.Series;
        f.LocalClock += KeptLocalTime(&line);
        f.NoPosition += !KnownStartPosition(line);
    }
    return f;
}

}  // namespace vx
