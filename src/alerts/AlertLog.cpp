/*
 * Keeps the alert log as a tab-separated text file. Add and AddDigest flatten a message or digest
 * subject into one entry. Append trims a large file and then appends the entry's line. Read parses
 * lines back, skipping those that do not fit. LineOf and Read share the field order: time, kind,
 * station, subject, line.
 */
#include "alerts/AlertLog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vx {
namespace {

// The log is cut back to the last week once it is larger than this.
constexpr std::uintmax_t kTrimBytes = 512 * 1024;
constexpr double kKeptDays = 7;

// A field without tabs and line ends, and without blanks at its ends.
std::string Field(std::string_view text) {
    // Tabs and line ends become blanks, so an entry stays one line of five fields; "a\tb " gives
    // "a b".
    std::string out;
    for (const char c : text)
        out += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    return out;
}

// The first line that is not blank after Field; an all-blank body gives an empty string.
std::string FirstLine(const std::string& body) {
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t end = body.find('\n', at);
        if (end == std::string::npos)
            end = body.size();
        const std::string line = Field(std::string_view(body).substr(at, end - at));
        if (!line.empty())
            return line;
        at = end + 1;
    }
    return {};
}

// Exactly `n` digits from `at`; a short string or a non-digit gives nullopt.
std::optional<int> Digits(std::string_view s, std::size_t at, std::size_t n) {
    if (at + n > s.size())
        return std::nullopt;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd hh:nn:ss".
std::optional<TDateTime> TimeOf(std::string_view s) {
    // Digits at offsets 0, 5, 8, 11, 14 and 17 of a 19-character text.
    const auto y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    const auto h = Digits(s, 11, 2), mi = Digits(s, 14, 2), sec = Digits(s, 17, 2);
    if (s.size() != 19 || !y || !mo || !d || !h || !mi || !sec)
        return std::nullopt;
    const auto date = EncodeDate(*y, *mo, *d);
    const auto time = EncodeTime(*h, *mi, *sec);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

std::string LineOf(const AlertLogEntry& e) {
    return FormatDateTime(e.At, "yyyy-mm-dd hh:nn:ss") + "\t" + (e.Digest ? "digest" : "alert") +
           "\t" + e.Station + "\t" + e.Subject + "\t" + e.Line + "\n";
}

}  // namespace

bool AlertLog::Add(TDateTime at, const AlertMessage& m) {
    return Append(at, {at, false, Field(m.Station), Field(m.Subject), FirstLine(m.Body)});
}

bool AlertLog::AddDigest(TDateTime at, const std::string& subject) {
    return Append(at, {at, true, "", Field(subject), ""});
}

bool AlertLog::Append(TDateTime at, const AlertLogEntry& e) {
    std::error_code ec;
    // A missing file sets ec, so trimming is skipped and the append below creates the file.
    if (std::filesystem::file_size(path_, ec) > kTrimBytes && !ec) {
        std::string kept;
        // Keeps entries newer than seven days before `at`, writing them to a ".part" file that
        // replaces the log by rename.
        for (const AlertLogEntry& old : Read())
            if (old.At > at - kKeptDays)
                kept += LineOf(old);
        const std::string part = path_ + ".part";
        std::ofstream(part, std::ios::binary | std::ios::trunc) << kept;
        std::filesystem::rename(part, path_, ec);
    }
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << LineOf(e);
    out.flush();
    return static_cast<bool>(out);
}

std::vector<AlertLogEntry> AlertLog::Read() const {
    std::vector<AlertLogEntry> entries;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        // Empty inner fields survive but a trailing one does not: a digest line
        // "time\tdigest\t\tsubject\t" gives four fields, hence the size check for the line.
        for (std::string part; std::getline(fields, part, '\t');)
            f.push_back(part);
        if (f.size() < 4 || (f[1] != "alert" && f[1] != "digest"))
            continue;
        const std::optional<TDateTime> at = TimeOf(f[0]);
        if (!at)
            continue;
        entries.push_back({*at, f[1] == "digest", f[2], f[3], f.size() > 4 ? f[4] : ""});
    }
    return entries;
}

std::optional<TDateTime> AlertLog::LastDigest(const std::vector<AlertLogEntry>& entries) {
    std::optional<TDateTime> last;
    // Takes the latest time among the digests, not the last in file order.
    for (const AlertLogEntry& e : entries)
        if (e.Digest && (!last || e.At > *last))
            last = e.At;
    return last;
}

}  // namespace vx
