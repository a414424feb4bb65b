/*
 * Reads a buoy profile file line by line, taking the profile number from the first line that names
 * it and each channel's high and low from sample lines whose depth lies in the band. The positions
 * of the depth and channel fields are found once, on the first sample line, and every later sample
 * line is read by those positions. A value is its field with the code cut off, used only when the
 * whole rest parses as a number.
 */
#include "alerts/BuoyScan.h"

#include <charconv>
#include <optional>
#include <vector>

namespace vx {
namespace {

// Runs of spaces, tabs and carriage returns count as one separator and yield no empty fields: "N1
// P2\r" gives "N1" and "P2".
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        if (end > at)
            out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

std::optional<double> Number(std::string_view text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed: "12.5x" and an empty text give no value.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

// The place of the field whose code is `code`, or -1.
int PlaceOf(const std::vector<std::string_view>& fields, std::string_view code) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view f = fields[i];
        if (f.size() > code.size() && f.substr(0, code.size()) == code) {
            const char next = f[code.size()];
            // The character after the code must start a number, so "P12.5" is a depth field while
            // "Press" is not.
            if ((next >= '0' && next <= '9') || next == '-' || next == '+' || next == '.')
                return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return std::string(s.substr(a, b - a));
}

}  // namespace

BuoyScan ScanBuoyProfile(std::string_view text, const AlertSettings& s, double minDepth,
                         double maxDepth) {
    BuoyScan out;
    bool haveProfile = false;
    int pPlace = -1;
    std::array<int, kAlertChannels> places{-1, -1, -1};
    bool placesKnown = false;
    constexpr std::string_view kCodes[kAlertChannels] = {"OT", "OF", "OX"};
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!haveProfile) {
            // The buoys write "Profile no:" or "ProfileNo:"; the case is not theirs to keep.
            std::string lower(line);
            for (char& ch : lower)
                if (ch >= 'A' && ch <= 'Z')
                    ch = static_cast<char>(ch - 'A' + 'a');
            for (const std::string_view key : {"profile no:", "profileno:"}) {
                const std::size_t k = lower.find(key);
                if (k != std::string_view::npos) {
                    out.ProfileNo = Trim(line.substr(k + key.size()));
                    haveProfile = true;
                    break;
                }
            }
        }
        // The profile search above runs first, so a line can give the profile number and still be
        // read as a sample if it begins with "N".
        if (line.empty() || line[0] != 'N')
            continue;
        const std::vector<std::string_view> fields = Fields(line);
        // If the first sample line has no depth field, pPlace stays -1 and every sample line is
        // skipped, since positions are never looked up again.
        if (!placesKnown) {
            placesKnown = true;
            pPlace = PlaceOf(fields, "P");
            for (int c = 0; c < kAlertChannels; ++c)
                places[static_cast<std::size_t>(c)] = PlaceOf(fields, kCodes[c]);
        }
        if (pPlace < 0 || static_cast<std::size_t>(pPlace) >= fields.size())
            continue;
        // A field shorter than its code holds no value.
        const std::string_view pField = fields[static_cast<std::size_t>(pPlace)];
        const std::optional<double> p = pField.size() > 1 ? Number(pField.substr(1)) : std::nullopt;
        // The band is inclusive: with minDepth 1 and maxDepth 5, P1 and P5 count while P0.5 does
        // not.
        if (!p || *p < minDepth || *p > maxDepth)
            continue;
        for (int c = 0; c < kAlertChannels; ++c) {
            const int place = places[static_cast<std::size_t>(c)];
            if (!(s.ActiveMax[c] || s.ActiveMin[c]) || place < 0 ||
                static_cast<std::size_t>(place) >= fields.size())
                continue;
            const std::string_view field = fields[static_cast<std::size_t>(place)];
            // Channel codes are two letters, so two characters are cut: "OT0.41" gives 0.41.
            const std::optional<double> v =
                field.size() > 2 ? Number(field.substr(2)) : std::nullopt;
            if (!v || !AlertValueKnown(*v))
                continue;
            double& high = out.Values.High[static_cast<std::size_t>(c)];
            double& low = out.Values.Low[static_cast<std::size_t>(c)];
            // Example: samples OT0.4 and OT0.7 in the band give high 0.7 and low 0.4; values of
            // -900 or less were left out above.
            if (*v > high)
                high = *v;
            if (*v < low)
                low = *v;
        }
    }
    return out;
}

}  // namespace vx
