/*
 * Turns the current series' start position, or else a GPS fix, into the preset text of the ASVP
 * header form, and turns the typed form back into either a header or the first field that fails.
 * AsvpFormFor builds the preset, and AsvpFormLacksPosition lets the caller warn before two blank
 * position fields are accepted. CheckAsvpForm parses latitude, longitude and radius with Number
 * and applies the hemisphere letters read by Letter.
 */
#include "export/AsvpDialog.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "seawater/SeriesEquations.h"
#include "text/FixedText.h"

namespace vx {

namespace {

// Only the first comma becomes a point, so "1,2,3" becomes "1.2,3" and fails. After trimming
// spaces, a blank field reads as 0. For example, " +12,5 " becomes 12.5, while "12abc", "inf" or a
// lone "+" give nullopt.
std::optional<double> Number(std::string text) {
    if (const std::size_t comma = text.find(','); comma != std::string::npos)
        text[comma] = '.';
    const std::size_t b = text.find_first_not_of(' ');
    const std::size_t e = text.find_last_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    if (text.empty())
        return 0.0;
    // std::from_chars accepts a leading '-' but not a '+', so the plus sign is removed here.
    if (text[0] == '+')
        text.erase(0, 1);
    if (text.empty())
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Any blank text gives ' '. That is neither 'S' nor 'W', so CheckAsvpForm keeps the value
// positive, and a lowercase letter counts the same as an uppercase one.
char Letter(const std::string& text) {
    const std::size_t i = text.find_first_not_of(' ');
    return i == std::string::npos
               ? ' '
               : static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

}  // namespace

AsvpForm AsvpFormFor(const Session& s, TDateTime now, const std::optional<GeoPosition>& fix) {
    AsvpForm f;
    // A degree value as the form shows it: its size and its hemisphere letter.
    const auto put = [](double v, const char* negative, const char* positive, std::string& text,
                        std::string& letter) {
        text = FixedText(std::fabs(v), 6);
        letter = v < 0 ? negative : positive;
    };
    // The series line's latitude and longitude count each on its own.
    if (const RefLine* line = CurrentSeriesLine(s)) {
        if (line->StartLat > -998)
            put(line->StartLat, "S", "N", f.Lat, f.LatLetter);
        if (line->StartLon > -998)
            put(line->StartLon, "W", "E", f.Lon, f.LonLetter);
    }
    // The fix is used only when the series line filled neither field; if it gave just one of them,
    // the other stays empty.
    if (fix && f.Lat.empty() && f.Lon.empty()) {
        put(fix->Lat, "S", "N", f.Lat, f.LatLetter);
        put(fix->Lon, "W", "E", f.Lon, f.LonLetter);
    }
    f.ValidFrom = now;
    // A TDateTime counts days, so 0.5 is 12 hours.
    f.ValidTo = now + 0.5;
    return f;
}

bool AsvpFormLacksPosition(const AsvpForm& form) {
    const auto blank = [](const std::string& t) {
        return t.find_first_not_of(' ') == std::string::npos;
    };
    return blank(form.Lat) && blank(form.Lon);
}

// The fields are checked in form order, and the first failure decides Field and Message, leaving
// Header empty.
AsvpCheck CheckAsvpForm(const AsvpForm& form) {
    AsvpCheck c;
    const std::optional<double> lat = Number(form.Lat);
    if (!lat) {
        c.Field = AsvpField::Lat;
        c.Message = kInvalidLatitude;
        return c;
    }
    const std::optional<double> lon = Number(form.Lon);
    if (!lon) {
        c.Field = AsvpField::Lon;
        c.Message = kInvalidLongitude;
        return c;
    }
    const std::optional<double> radius = Number(form.Radius);
    // The 2e9 bound keeps the rounded radius inside the range of int before the cast.
    if (!radius || std::fabs(*radius) > 2e9) {
        c.Field = AsvpField::Radius;
        c.Message = kInvalidRadius;
        return c;
    }
    if (form.ValidEnabled && form.ValidFrom > form.ValidTo) {
        c.Field = AsvpField::ValidTo;
        c.Message = kValidToBeforeFrom;
        return c;
    }
    AsvpHeader h;
    // Written with 6 decimals, as the header shows it.
    h.Lat = *Number(FixedText(Letter(form.LatLetter) == 'S' ? -*lat : *lat, 6));
    h.Lon = *Number(FixedText(Letter(form.LonLetter) == 'W' ? -*lon : *lon, 6));
    h.Radius = static_cast<int>(std::llround(*radius));
    h.ValidEnabled = form.ValidEnabled;
    h.ValidFrom = form.ValidFrom;
    h.ValidTo = form.ValidTo;
    c.Header = h;
    return c;
}

}  // namespace vx
