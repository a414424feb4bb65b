/*
 * Reads GPS positions from NMEA sentences and picks the sentences of one type out of serial byte
 * streams or UDP datagrams. A line is first matched by SentenceAt, then split into comma fields,
 * with the XOR checksum checked when one is given. Next the fix status fields for its type are
 * tested, and Coordinate turns ddmm.mmmm into whole degrees and minutes rounded to four decimals.
 * GpsStream keeps a bounded buffer between Feed calls, so a sentence split across reads is joined.
 * GpsDatagramSentences keeps no state and handles each datagram alone.
 */
#include "link/NmeaPosition.h"

#include <charconv>
#include <cmath>

#include "text/FixedText.h"

namespace vx {

namespace {

constexpr std::size_t kMaxDatagram = 1000;

bool Upper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool Hex(char c, int& v) {
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else
        return false;
    return true;
}

// The fields between the address and the checksum; nothing when a checksum
// is there and wrong.
std::optional<std::vector<std::string_view>> Fields(std::string_view line) {
    // Drops the '$'. The checksum covers every character between '$' and '*'.
    std::string_view body = line.substr(1);
    if (const std::size_t star = body.find('*'); star != std::string_view::npos) {
        const std::string_view sum = body.substr(star + 1);
        int hi = 0, lo = 0;
        // Only the two characters after '*' are read, in either case, and anything after them is
        // ignored.
        if (sum.size() < 2 || !Hex(sum[0], hi) || !Hex(sum[1], lo))
            return std::nullopt;
        unsigned x = 0;
        for (std::size_t i = 0; i < star; ++i)
            x ^= static_cast<unsigned char>(body[i]);
        if (static_cast<int>(x) != hi * 16 + lo)
            return std::nullopt;
        body = body.substr(0, star);
    }
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = body.find(',', start);
        // fields[0] is the address, such as "GPGGA". Consecutive commas give empty fields, so
        // field positions stay fixed.
        fields.push_back(body.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

// "ddmm.mmmm" (or "dddmm.mmmm"): whole degrees and minutes rounded to 4
// decimals; nothing when it is not such a number or out of range.
bool Coordinate(std::string_view text, int maxDegrees, int& degrees, double& minutes) {
    if (text.empty() || text.size() > 16)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return false;
    // "5912.34567" gives whole = 59 and raw minutes of about 12.34567, which rounds to 123457
    // units, so 12.3457.
    const long long whole = static_cast<long long>(v / 100.0);
    const double rawMinutes = v - static_cast<double>(whole) * 100.0;
    // A minutes part of 60 or more, as in "5960.0", is not a valid coordinate.
    if (rawMinutes >= 60.0)
        return false;
    // In units of 1/10000 minute, so that 59.99996 becomes the next degree.
    long long units = std::llround(rawMinutes * 10000.0);
    long long deg = whole;
    // "5959.99996" rounds to 600000 units, so it becomes 60 degrees 0.0000 minutes.
    if (units >= 600000) {
        units -= 600000;
        ++deg;
    }
    // Exactly 90°00.0000 (or 180 for longitude) is accepted, but 90°00.0001 is not.
    if (deg > maxDegrees || (deg == maxDegrees && units > 0))
        return false;
    degrees = static_cast<int>(deg);
    minutes = static_cast<double>(units) / 10000.0;
    return true;
}

std::optional<GpsFix> FixOf(std::string_view lat, std::string_view ns, std::string_view lon,
                            std::string_view ew) {
    GpsFix f;
    // Each hemisphere must be exactly one uppercase letter; an empty field means no fix.
    if (ns.size() != 1 || (ns[0] != 'N' && ns[0] != 'S') || ew.size() != 1 ||
        (ew[0] != 'E' && ew[0] != 'W'))
        return std::nullopt;
    if (!Coordinate(lat, 90, f.LatDeg, f.LatMin) || !Coordinate(lon, 180, f.LonDeg, f.LonMin))
        return std::nullopt;
    f.NS = ns[0];
    f.EW = ew[0];
    return f;
}

}  // namespace

std::optional<GpsSentence> GpsSentenceOf(std::string_view name) {
    if (name.size() >= 3) {
        const std::string_view type = name.substr(name.size() - 3);
        if (type == "GGA")
            return GpsSentence::Gga;
        if (type == "RMC")
            return GpsSentence::Rmc;
        if (type == "GLL")
            return GpsSentence::Gll;
    }
    return std::nullopt;
}

std::string_view GpsSentenceType(GpsSentence kind) {
    switch (kind) {
        case GpsSentence::Rmc:
            return "RMC";
        case GpsSentence::Gll:
            return "GLL";
        default:
            return "GGA";
    }
}

double GpsFix::Lat() const {
    const double v = LatDeg + LatMin / 60.0;
    return NS == 'S' ? -v : v;
}

double GpsFix::Lon() const {
    const double v = LonDeg + LonMin / 60.0;
    return EW == 'W' ? -v : v;
}

bool SentenceAt(std::string_view text, std::size_t pos, GpsSentence kind) {
    return pos + 6 <= text.size() && text[pos] == '$' && Upper(text[pos + 1]) &&
           Upper(text[pos + 2]) && text.substr(pos + 3, 3) == GpsSentenceType(kind);
}

std::optional<GpsFix> ParseGpsSentence(std::string_view line, GpsSentence kind) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    // The address must end at position 6, so "$GPGGAX,..." is rejected.
    if (!SentenceAt(line, 0, kind) || (line.size() > 6 && line[6] != ',' && line[6] != '*'))
        return std::nullopt;
    const auto fields = Fields(line);
    if (!fields)
        return std::nullopt;
    const std::vector<std::string_view>& f = *fields;
    // A missing field reads as empty, so a short sentence fails the checks instead of indexing out
    // of range.
    const auto at = [&f](std::size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    switch (kind) {
        case GpsSentence::Gga:
            // GGA field 6 is the fix quality, where empty or "0" means no fix. GLL field 6 and RMC
            // field 2 carry the status letter.
            if (at(6).empty() || at(6) == "0")
                return std::nullopt;
            return FixOf(at(2), at(3), at(4), at(5));
        case GpsSentence::Gll:
            if (at(6).empty() || at(6)[0] != 'A')
                return std::nullopt;
            return FixOf(at(1), at(2), at(3), at(4));
        case GpsSentence::Rmc:
            if (at(2) != "A")
                return std::nullopt;
            return FixOf(at(3), at(4), at(5), at(6));
    }
    return std::nullopt;
}

std::vector<std::string> GpsStream::Feed(std::string_view text) {
    std::vector<std::string> sentences;
    // The size check comes before appending, so a single large chunk is still scanned in full.
    if (buffer_.size() > kMaxBuffer)
        buffer_.clear();
    buffer_.append(text);
    while (true) {
        std::size_t start = std::string::npos;
        for (std::size_t i = buffer_.find('$'); i != std::string::npos;
             i = buffer_.find('$', i + 1)) {
            if (SentenceAt(buffer_, i, kind_)) {
                start = i;
                break;
            }
        }
        // Six characters are enough to hold a partial "$" + talker + type that the next Feed may
        // complete.
        if (start == std::string::npos) {
            // Keep what may still become "$" + talker + type.
            constexpr std::size_t kTail = 6;
            if (buffer_.size() > kTail)
                buffer_.erase(0, buffer_.size() - kTail);
            return sentences;
        }
        buffer_.erase(0, start);
        const std::size_t end = buffer_.find_first_of("\r\n");
        // An unterminated sentence stays buffered from its '$' until a later Feed brings its line
        // end.
        if (end == std::string::npos)
            return sentences;
        sentences.push_back(buffer_.substr(0, end));
        // Only one line-end character is removed. A following LF becomes text ahead of the next
        // sentence and is dropped on the next pass.
        buffer_.erase(0, end + 1);
    }
}

std::vector<std::string> GpsDatagramSentences(std::string_view datagram, GpsSentence kind) {
    std::vector<std::string> out;
    // Bytes past 1000 are ignored, so a sentence crossing that point is cut short.
    datagram = datagram.substr(0, kMaxDatagram);
    std::size_t start = 0;
    while (start < datagram.size()) {
        std::size_t end = datagram.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = datagram.size();
        std::string_view part = datagram.substr(start, end - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
            part.remove_prefix(1);
        if (SentenceAt(part, 0, kind))
            out.emplace_back(part);
        // With CR LF line ends, the empty part between the two characters does not match and is
        // skipped.
        start = end + 1;
    }
    return out;
}

std::string GpsFixText(const GpsFix& fix) {
    // Degrees are not zero-padded: 5° 3.5′ N gives "5 3.5000 N".
    return std::to_string(fix.LatDeg) + " " + FixedText(fix.LatMin, 4) + " " + fix.NS + " " +
           std::to_string(fix.LonDeg) + " " + FixedText(fix.LonMin, 4) + " " + fix.EW;
}

}  // namespace vx
