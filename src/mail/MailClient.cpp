/*
 * Turns a MailMessage into what an SMTP client needs: ParseAddressList splits the sender and
 * recipient fields, SmtpUrl turns the server field into an smtp URL, and ComposeMail builds the
 * header and body text. Header values pass through OneLine, names through FormatAddress, a subject
 * with bytes above 126 through EncodedWords, and the body through CrLfLines.
 */
#include "MailClient.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace vx {

namespace {

// RFC 5321: a line is at most 1000 characters with its CR LF.
constexpr std::size_t kMaxLine = 998;

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    // Every byte up to space counts as blank, control characters included; the unsigned cast keeps
    // bytes above 127 from being taken for blanks.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// A header value on one line: line breaks and other control characters become spaces.
std::string OneLine(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s)
        out += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    return Trim(out);
}

bool AllAscii(std::string_view s) {
    // The limit is 126, so DEL also makes a subject be encoded.
    for (const char c : s)
        if (static_cast<unsigned char>(c) > 126)
            return false;
    return true;
}

// RFC 2047 "Q" encoding in words short enough for a header line.
std::string EncodedWords(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out, word;
    // Each word is closed before its payload would pass 45 characters, and words after the first
    // start a folded line, so every header line stays short.
    const auto flush = [&] {
        if (word.empty())
            return;
        if (!out.empty())
            out += "\r\n ";
        out += "=?windows-1252?Q?" + word + "?=";
        word.clear();
    };
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        std::string piece;
        if (c == ' ') {
            piece = "_";
        } else if (c > 126 || c < 33 || c == '=' || c == '?' || c == '_') {
            // Control bytes, bytes above 126 and the characters '=', '?' and '_' become '=' and
            // two hex digits, e.g. 0xE9 becomes =E9; a piece is never split between words.
            piece = {'=', kHex[c >> 4], kHex[c & 15]};
        } else {
            piece = std::string(1, ch);
        }
        if (word.size() + piece.size() > 45)
            flush();
        word += piece;
    }
    flush();
    return out;
}

std::string FormatAddress(const MailAddress& a) {
    if (a.Name.empty())
        return "<" + a.Address + ">";
    std::string name;
    // Quotes and backslashes are dropped from the name so it cannot end the quoted string early.
    for (const char c : a.Name)
        if (c != '"' && c != '\\')
            name += c;
    return "\"" + name + "\" <" + a.Address + ">";
}

std::string AddressLine(const std::vector<MailAddress>& list) {
    std::string out;
    for (const MailAddress& a : list) {
        if (!out.empty())
            out += ",\r\n ";
        out += FormatAddress(a);
    }
    return out;
}

// "Wed, 01 Jan 2025 12:00:00 +0100"
std::string DateHeader(TDateTime localNow, int offsetMinutes) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const CivilDateTime c = DecodeDateTime(localNow);
    // 1899-12-30 was a Saturday.
    const long day = static_cast<long>(localNow);
    // Day 0 gives index 6 (Sat) and day 1 gives 0 (Sun); the second modulo keeps negative days in
    // range, e.g. -1 gives 5 (Fri).
    const auto weekday = static_cast<std::size_t>(((day + 6) % 7 + 7) % 7);
    const int off = std::abs(offsetMinutes);
    char buf[64];
    // Months 1 to 12 map to indexes 0 to 11; an offset of -330 prints as -0530.
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[weekday],
                  c.Day, kMonths[static_cast<std::size_t>((c.Month + 11) % 12)], c.Year, c.Hour,
                  c.Minute, c.Second, offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return buf;
}

}  // namespace

std::vector<MailAddress> ParseAddressList(std::string_view list) {
    std::vector<MailAddress> out;
    std::size_t start = 0;
    // The <= lets an empty text, or one ending in ',', still check its last entry, which is then
    // skipped as empty.
    while (start <= list.size()) {
        // A "," inside <...> or "..." does not end an entry.
        std::size_t end = start;
        bool angle = false, quote = false;
        for (; end < list.size(); ++end) {
            const char c = list[end];
            // Example: "Doe, J" <j@x>, k@y splits only at the second comma.
            if (c == '"' && !angle)
                quote = !quote;
            else if (c == '<' && !quote)
                angle = true;
            else if (c == '>' && !quote)
                angle = false;
            else if (c == ',' && !angle && !quote)
                break;
        }
        const std::string entry = OneLine(list.substr(start, end - start));
        if (!entry.empty()) {
            MailAddress a;
            const std::size_t lt = entry.find('<');
            // '>' is searched from the '<' on; an entry with '<' but no '>' after it is taken
            // whole as the address.
            const std::size_t gt = entry.find('>', lt == std::string::npos ? 0 : lt);
            if (lt != std::string::npos && gt != std::string::npos) {
                a.Address = Trim(entry.substr(lt + 1, gt - lt - 1));
                std::string name = Trim(entry.substr(0, lt));
                if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                    name = name.substr(1, name.size() - 2);
                a.Name = name;
            } else {
                a.Address = entry;
            }
            // An entry such as "Name <>" gives an empty address and is dropped.
            if (!a.Address.empty())
                out.push_back(std::move(a));
        }
        if (end >= list.size())
            break;
        start = end + 1;
    }
    return out;
}

std::string SmtpUrl(std::string_view server) {
    std::string s = Trim(server);
    for (const char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '@' || c == '?' || c == '#')
            return {};
    if (s.empty())
        return {};
    // "host:port"; a bare IPv6 address in brackets may carry one too.
    const std::size_t colon = s.rfind(':');
    // A port is only the digits after the last colon, and only when that colon is the only one or
    // the text starts with '['; "[::1]" has no port and becomes "[::1]:25".
    const bool hasPort = colon != std::string::npos && colon + 1 < s.size() &&
                         s.find_first_not_of("0123456789", colon + 1) == std::string::npos &&
                         (s.find(':') == colon || s.front() == '[');
    if (!hasPort)
        s += ":25";
    return "smtp://" + s;
}

std::string CrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    std::size_t lineLength = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair makes one line end; a lone CR or LF makes one each.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
            lineLength = 0;
            continue;
        }
        // The 999th character of a line starts a new line.
        if (lineLength == kMaxLine) {
            out += "\r\n";
            lineLength = 0;
        }
        out += c;
        ++lineLength;
    }
    // Empty text gives just CR LF.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

std::string ComposeMail(const MailMessage& m, TDateTime localNow, int utcOffsetMinutes) {
    const std::vector<MailAddress> from = ParseAddressList(m.Sender);
    const std::vector<MailAddress> to = ParseAddressList(m.Recipients);
    const std::string subject = OneLine(m.Subject);
    std::string out;
    // Only the first parsed sender appears in From; without one there is no From line, and
    // likewise no To line without recipients.
    if (!from.empty())
        out += "From: " + FormatAddress(from.front()) + "\r\n";
    if (!to.empty())
        out += "To: " + AddressLine(to) + "\r\n";
    out += "Subject: " + (AllAscii(subject) ? subject : EncodedWords(subject)) + "\r\n";
    out += "Date: " + DateHeader(localNow, utcOffsetMinutes) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // The body bytes go out unchanged, declared as windows-1252 in 8bit.
    out += "Content-Type: text/plain; charset=windows-1252\r\n";
    out += "Content-Transfer-Encoding: 8bit\r\n";
    out += "\r\n";
    out += CrLfLines(m.Body);
    return out;
}

}  // namespace vx
