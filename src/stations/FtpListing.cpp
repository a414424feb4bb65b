/*
 * Turns FTP listing text into entries, and entries into local mirror paths. NormaliseListing first
 * splits the text into lines and folds the per-directory sections of a recursive listing.
 * ParseListingLine then reads each line as the DOS form when it starts with a digit and as the
 * Unix form otherwise. MirrorLocalPaths maps each file through MirrorLocalPath and renames
 * clashing paths with a hash of the remote path. MirrorCutOff and JoinRemote build the date bound
 * and the remote paths a walk uses.
 */
#include "stations/FtpListing.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

namespace vx {

namespace {

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

struct Token {
    std::string_view Text;
    std::size_t End;  // offset just past the token in the line
};

std::vector<Token> Tokens(std::string_view line, std::size_t max) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size() && out.size() < max) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        // End is kept so that a name can be cut from the raw line after a token, with its inner
        // blanks intact.
        out.push_back({line.substr(i, end - i), end});
        i = end;
    }
    return out;
}

// The rest of the line after offset `at`, leading blanks skipped.
std::string_view RestAfter(std::string_view line, std::size_t at) {
    std::string_view rest = line.substr(std::min(at, line.size()));
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    return rest;
}

std::optional<int> Number(std::string_view s) {
    // At most nine digits keep v below 10^9, inside int range, so the loop cannot overflow.
    if (s.empty() || s.size() > 9)
        return std::nullopt;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

int MonthOf(std::string_view s) {
    static constexpr std::array<const char*, 12> kMonths = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3)
        return 0;
    char lower[3];
    for (int i = 0; i < 3; ++i)
        lower[i] = static_cast<char>(s[static_cast<std::size_t>(i)] | 0x20);
    for (std::size_t m = 0; m < kMonths.size(); ++m)
        if (std::memcmp(lower, kMonths[m], 3) == 0)
            return static_cast<int>(m) + 1;
    return 0;
}

// "hh:mm" -> minutes of the day.
std::optional<int> ClockMinutes(std::string_view s) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    // Only two characters after the colon are read, so "12:30" gives 750 and "9:05" gives 545.
    const auto h = Number(s.substr(0, colon)), m = Number(s.substr(colon + 1, 2));
    if (!h || !m || *h > 23 || *m > 59)
        return std::nullopt;
    return *h * 60 + *m;
}

std::optional<FtpEntry> ParseUnix(std::string_view line, TDateTime now) {
    const std::vector<Token> t = Tokens(line, 9);
    // The month name is followed by the day and by a time or a year.
    for (std::size_t k = 2; k + 2 < t.size(); ++k) {
        const int month = MonthOf(t[k].Text);
        const auto day = Number(t[k + 1].Text);
        if (month == 0 || !day)
            continue;
        FtpEntry e;
        const char kind = t[0].Text.front();
        e.IsDirectory = kind == 'd';
        std::string_view name = RestAfter(line, t[k + 2].End);
        if (kind == 'l')
            name = name.substr(0, name.find(" -> "));
        e.Name = std::string(TrimView(name));
        const std::string_view when = t[k + 2].Text;
        if (const auto minutes = ClockMinutes(when)) {
            const int year = DecodeDateTime(now).Year;
            auto date = EncodeDate(year, month, *day);
            // Early in a year, "Dec 31 23:00" would land almost a year after now, so the previous
            // year's date is used instead.
            if (date && *date > now + 1)
                date = EncodeDate(year - 1, month, *day);
            if (date)
                e.Time = *date + *minutes / 1440.0;
        } else if (const auto year = Number(when)) {
            if (const auto date = EncodeDate(*year, month, *day))
                e.Time = *date;
        }
        return e;
    }
    return std::nullopt;
}

std::optional<FtpEntry> ParseDos(std::string_view line) {
    const std::vector<Token> t = Tokens(line, 3);
    if (t.size() < 3)
        return std::nullopt;
    const std::string_view d = t[0].Text;
    if (d.size() < 8 || d[2] != '-' || d[5] != '-')
        return std::nullopt;
    const auto month = Number(d.substr(0, 2)), day = Number(d.substr(3, 2)),
               yearText = Number(d.substr(6));
    std::string_view clock = t[1].Text;
    int add = 0;
    if (clock.size() > 2 && (clock.ends_with("PM") || clock.ends_with("pm")))
        add = 12 * 60;
    // Through add, the suffix is removed for PM as well as AM. So "01:15PM" is read as 01:15 and
    // gets 720 more minutes, 855 in all.
    if (clock.size() > 2 && (clock.ends_with("AM") || clock.ends_with("am") || add))
        clock.remove_suffix(2);
    auto minutes = ClockMinutes(clock);
    if (!month || !day || !yearText || !minutes)
        return std::nullopt;
    // In minutes, "12:30PM" stays 750 and "12:30AM" becomes 30.
    if (add && *minutes >= 12 * 60)
        add = 0;  // 12:30PM
    else if (!add && clock.size() != t[1].Text.size() && *minutes >= 12 * 60)
        *minutes -= 12 * 60;  // 12:30AM
    // Two-digit years below 70 are read as 20xx and the rest as 19xx: "69" gives 2069 and "70"
    // gives 1970.
    const int year = *yearText < 100 ? (*yearText < 70 ? 2000 : 1900) + *yearText : *yearText;
    // The size, or "<DIR>", then the name.
    const std::vector<Token> all = Tokens(line, 4);
    if (all.size() < 4)
        return std::nullopt;
    FtpEntry e;
    e.IsDirectory = all[2].Text == "<DIR>";
    // Number reads at most 9 digits, so a third token of 10 or more characters is accepted without
    // being read. A shorter one that is neither "<DIR>" nor digits means the line is no entry.
    if (!e.IsDirectory && !Number(all[2].Text) && all[2].Text.size() < 10)
        return std::nullopt;
    e.Name = std::string(TrimView(RestAfter(line, all[2].End)));
    if (const auto date = EncodeDate(year, *month, *day))
        e.Time = *date + (*minutes + add) / 1440.0;
    return e;
}

}  // namespace

std::vector<std::string> NormaliseListing(std::string_view listing) {
    std::vector<std::string> out;
    bool inSection = false;
    std::string section;
    while (!listing.empty()) {
        const std::size_t nl = listing.find('\n');
        std::string_view line = listing.substr(0, nl);
        listing.remove_prefix(nl == std::string_view::npos ? listing.size() : nl + 1);
        while (!line.empty() && (line.back() == '\r'))
            line.remove_suffix(1);
        // A line ending in ':' is taken as a section header, whatever else it holds.
        if (!line.empty() && line.back() == ':') {
            inSection = true;
            section = std::string(line.substr(0, line.size() - 1));
            continue;
        }
        if (!inSection) {
            out.emplace_back(line);
            continue;
        }
        const std::string_view trimmed = TrimView(line);
        // The trailing "." is replaced by the section name. For example, "drwxr-xr-x 2 u g 0 Jan
        // 05 12:30 ." under "/data/x:" becomes "... 12:30 /data/x", which ParseListingLine then
        // reads as an entry named "/data/x".
        if (trimmed.size() >= 2 && trimmed.ends_with(" .")) {
            std::string kept(trimmed.substr(0, trimmed.size() - 1));
            kept += section;
            out.push_back(std::move(kept));
        }
    }
    return out;
}

std::optional<FtpEntry> ParseListingLine(std::string_view line, TDateTime now) {
    line = TrimView(line);
    if (line.empty())
        return std::nullopt;
    std::optional<FtpEntry> e =
        (line[0] >= '0' && line[0] <= '9') ? ParseDos(line) : ParseUnix(line, now);
    if (!e || e->Name.empty() || e->Name == "." || e->Name == "..")
        return std::nullopt;
    return e;
}

std::vector<FtpEntry> ParseListing(std::string_view listing, TDateTime now) {
    std::vector<FtpEntry> out;
    for (const std::string& line : NormaliseListing(listing))
        if (auto e = ParseListingLine(line, now))
            out.push_back(std::move(*e));
    return out;
}

bool SafeNameComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Slashes, backslashes and control characters are refused, so an accepted name stays a
        // single component below the mirror root.
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

std::optional<std::string> MirrorLocalPath(const std::string& root, StationType type,
                                           std::string_view remoteDir, const FtpEntry& file) {
    if (!SafeNameComponent(file.Name) || (!remoteDir.empty() && !SafeNameComponent(remoteDir)))
        return std::nullopt;
    const std::string name = file.Name;
    // For "250105ab.dat" this gives "202501"; a name shorter than 4 characters is taken whole,
    // since substr stops at its end.
    const std::string first4 = "20" + name.substr(0, 4);
    if (type == StationType::QMS2)
        return root + "/" + first4 + "/" + name;
    std::string dir = root;
    if (!remoteDir.empty())
        dir += "/" + std::string(remoteDir);
    if (file.Time) {
        // Only the last 6 characters follow the minute stamp, so "station_000123.txt" ends in
        // "_23.txt". Files that share both the minute and those characters clash, and
        // MirrorLocalPaths separates them.
        const std::string last6 = name.size() > 6 ? name.substr(name.size() - 6) : name;
        return dir + "/" + FormatDateTime(*file.Time, "yyyymm") + "/" +
               FormatDateTime(*file.Time, "yyyymmddhhnn") + "_" + last6;
    }
    return dir + "/" + first4 + "/" + name;
}

namespace {

// FNV-1a, 32 bits, as 8 lower-case hex digits.
std::string HashText(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, h >>= 4)
        out[static_cast<std::size_t>(i)] = kHex[h & 0xF];
    return out;
}

// `path` with "_" + `part` before the extension of its last component.
std::string WithPart(const std::string& path, const std::string& part) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot counts only after the start of the last component. With part "1a2b3c4d",
    // "a/b/file.txt" gives "a/b/file_1a2b3c4d.txt" and "a.b/file" gives "a.b/file_1a2b3c4d".
    const std::size_t at = dot != std::string::npos && dot > start ? dot : path.size();
    return path.substr(0, at) + "_" + part + path.substr(at);
}

}  // namespace

std::vector<std::optional<std::string>> MirrorLocalPaths(const std::string& root, StationType type,
                                                         const std::vector<MirrorFile>& files) {
    std::vector<std::optional<std::string>> out;
    out.reserve(files.size());
    // The first pass counts the uses of each path, and the second renames every member of a clash,
    // not just the later ones. So no file's name depends on the order of the walk.
    std::map<std::string, int> uses;
    for (const MirrorFile& f : files) {
        out.push_back(MirrorLocalPath(root, type, f.RemoteDir, f.Entry));
        if (out.back())
            ++uses[*out.back()];
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (out[i] && uses[*out[i]] > 1)
            out[i] = WithPart(*out[i], HashText(files[i].RemotePath));
    return out;
}

std::string MirrorCutOff(int syncDays, TDateTime today) {
    if (syncDays <= 0)
        return {};
    // The time of day is dropped before the days are subtracted, so every moment of today gives
    // the same cut-off.
    return FormatDateTime(std::floor(today) - syncDays, "yymmdd");
}

std::string JoinRemote(std::string_view a, std::string_view b) {
    std::string s = "/";
    s += a;
    s += "/";
    s += b;
    std::string out;
    for (const char c : s)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out += c;
    return out;
}

}  // namespace vx
