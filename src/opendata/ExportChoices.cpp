/*
 * Parses latitude and longitude text for the open-data export, checks the export form, and counts
 * the series that need an offset or a position. CheckOpenDataForm turns the form's strings into
 * ProfileChoices through ParseUtcOffset, ParseLatitude and ParseLongitude, and the last two share
 * Degrees. SeriesFactsOf walks the series lines of the session's store and uses KnownStartPosition
 * to count those without a position.
 */
#include "opendata/ExportChoices.h"

#include <cmath>

#include "data/SeriesLine.h"
#include "text/DecimalText.h"

namespace vx {
namespace {

// A number of degrees with an optional hemisphere letter after it.
std::optional<double> Degrees(std::string_view text, char positive, char negative, double limit) {
    // Blanks are ignored around the number and between it and the letter. " 33.9 S " trims to
    // "33.9 S", the S gives sign -1 and is cut off, "33.9" parses, and the result is -33.9.
    text = TrimmedBlanks(text);
    double sign = 1;
    if (!text.empty()) {
        // Clearing bit 0x20 lets a lower-case hemisphere letter match too, so "5.32 e" reads as
        // east.
        const char last = static_cast<char>(text.back() & ~0x20);  // upper case
        if (last == positive || last == negative) {
            sign = last == negative ? -1 : 1;
            text.remove_suffix(1);
            text = TrimmedBlanks(text);
            if (!text.empty() && (text.front() == '-' || text.front() == '+'))
                return std::nullopt;  // a sign and a letter say it twice
        }
    }
    const std::optional<double> v = ParseDecimal(text);
    // The limit applies to the magnitude before the letter's sign is applied, so both "91 N" and
    // "-91" fail as a latitude.
    if (!v || std::fabs(*v) > limit)
        return std::nullopt;
    return sign * *v;
}

bool Within(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

}  // namespace

std::optional<double> ParseLatitude(std::string_view text) {
    return Degrees(text, 'N', 'S', 90);
}

std::optional<double> ParseLongitude(std::string_view text) {
    return Degrees(text, 'E', 'W', 180);
}

std::optional<GivenPosition> ParsePositionPair(std::string_view text) {
    // The text is split at the first comma, so the latitude half cannot use a comma as its decimal
    // point. A missing comma, or either half failing, gives none.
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
    // A blank offset leaves UtcOffsetMinutes empty, meaning not known; only text that
    // ParseUtcOffset rejects is an error.
    if (!TrimmedBlanks(form.UtcOffset).empty()) {
        choices.UtcOffsetMinutes = ParseUtcOffset(form.UtcOffset);
        if (!choices.UtcOffsetMinutes) {
            c.Field = OpenDataField::UtcOffset;
            c.Message = kInvalidUtcOffset;
            return c;
        }
    }
    // The checks run in a fixed order: offset, then a half-filled position (naming the empty
    // field), then latitude, then longitude. The first failure returns with Choices unset.
    const bool lat = !TrimmedBlanks(form.Lat).empty(), lon = !TrimmedBlanks(form.Lon).empty();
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
    // Without loaded series lines, the whole file counts as one series. That series is counted as
    // local-clock and without position when it holds any measurement; otherwise every count stays
    // 0.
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
