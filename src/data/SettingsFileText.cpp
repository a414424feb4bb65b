// The text form of the settings file: the escapes, the three kinds of
// value, and the store's text and its reading back.
#include "SettingsStore.h"

#include <bit>
#include <cctype>
#include <limits>

#include "SettingTypes.h"
#include "SettingsStoreParts.h"

namespace vx {
namespace {

using settingsstore::Trim;

// Lowercase digits for writing; HexDigit reads either case.
const char kHex[] = "0123456789abcdef";

// Byte 0x1b gives "\x1b": the high four bits pick '1', the low four 'b'.
void AppendHexEscape(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Escapes "\" and control characters always, the characters of `also`
// anywhere, and the characters of `leading` at the start.
std::string Escape(std::string_view s, std::string_view also, std::string_view leading,
                   bool edgeSpaces) {
    // Bytes from 0x80 up pass through unchanged. With edgeSpaces a blank at either end is written
    // as \x20, so the trimming on reading keeps it: " a" becomes "\x20a".
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f || also.find(s[i]) != std::string_view::npos ||
                 (i == 0 && leading.find(s[i]) != std::string_view::npos) ||
                 (edgeSpaces && c == ' ' && (i == 0 || i + 1 == s.size())))
            AppendHexEscape(out, c);
        else
            out += s[i];
    }
    return out;
}

int HexDigit(char ch) {
    const int c = std::tolower(static_cast<unsigned char>(ch));
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reverses Escape. A lone trailing backslash, an unknown escape or "\x" without two hex digits
// after it makes the whole text unreadable.
std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size())
            return std::nullopt;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                if (i + 2 >= s.size())
                    return std::nullopt;
                const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0)
                    return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string EscapeSectionName(std::string_view s) {
    // Brackets inside a name are written as \x5b and \x5d, so a header line holds only its own two
    // brackets.
    return Escape(s, "[]", "", true);
}

std::string EscapeValueName(std::string_view s) {
    // The parser splits a line at its first ':' and the '=' after it, so these are escaped
    // anywhere; a leading '#', ';' or '[' would make the line a comment or a header.
    return Escape(s, ":=", "#;[", true);
}

// The 64 bits of the double, most significant first, so a value reads back exactly, -0 and NaN
// included: 1.0 gives 3ff0000000000000.
std::string BinaryText(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    std::string out(16, '0');
    for (int i = 0; i < 16; ++i)
        out[static_cast<std::size_t>(i)] = kHex[(bits >> (60 - 4 * i)) & 15];
    return out;
}

// Exactly 16 hex digits of either case, no blanks.
std::optional<double> ParseBinaryText(std::string_view s) {
    if (s.size() != 16)
        return std::nullopt;
    std::uint64_t bits = 0;
    for (char ch : s) {
        const int d = HexDigit(ch);
        if (d < 0)
            return std::nullopt;
        bits = (bits << 4) | static_cast<std::uint64_t>(d);
    }
    return std::bit_cast<double>(bits);
}

// An optional '-' and one to ten decimal digits, no '+' or hex. Ten digits cannot overflow long
// long, so the range check holds: "-2147483648" is accepted, "2147483648" refused.
std::optional<std::int32_t> ParseFileInteger(std::string_view s) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 10)
        return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

}  // namespace

// Two comment lines, then each section header and its values in the order the store holds them;
// each value's kind picks the suffix that Parse reads back.
std::string FileSettingsStore::Text() const {
    std::string out =
        "# VX800W settings. Name:int=decimal, Name:str=text (escapes \\\\ \\n \\r \\t \\xHH),\n"
        "# Name:bin=IEEE-754 double as 16 hex digits.\n";
    for (const Section& s : sections_) {
        out += '[' + EscapeSectionName(s.Name) + "]\n";
        for (const auto& [name, value] : s.Values) {
            out += EscapeValueName(name);
            switch (KindOf(value)) {
                case SettingKind::Integer:
                    out += ":int=" + std::to_string(std::get<std::int32_t>(value));
                    break;
                case SettingKind::String:
                    // String values need no edge escapes: Parse takes them from the untrimmed
                    // line.
                    out += ":str=" + Escape(std::get<std::string>(value), "", "", false);
                    break;
                case SettingKind::Binary:
                    out += ":bin=" + BinaryText(std::get<double>(value));
                    break;
            }
            out += '\n';
        }
    }
    return out;
}

// Reads line by line, accepting "\r\n" endings; a line it cannot use is counted in skippedLines,
// when given, instead of failing the whole read.
MemorySettingsStore FileSettingsStore::Parse(std::string_view text, int* skippedLines) {
    MemorySettingsStore store;
    int skipped = 0;
    std::optional<std::string> section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view t = Trim(line);
        // EscapeValueName escapes these leading characters, so a written name never turns its line
        // into a comment.
        if (t.empty() || t[0] == '#' || t[0] == ';')
            continue;
        if (t[0] == '[') {
            std::optional<std::string> name;
            if (t.size() >= 2 && t.back() == ']')
                name = Unescape(t.substr(1, t.size() - 2));
            if (name) {
                section = *name;
                store.CreateSection(*name);
            } else {
                // Values up to the next good header would land in the wrong
                // section: skip them with it.
                section.reset();
                ++skipped;
            }
            continue;
        }
        const std::size_t colon = t.find(':');
        // The '=' that ends the kind is the first one after the colon.
        const std::size_t eq = colon == std::string_view::npos ? colon : t.find('=', colon);
        // A line with no ':' or with '=' before the first ':' is untyped: "Port=COM1:9600" reads
        // as Port with the value "COM1:9600". Outside a section it falls through and is skipped.
        if (section && (colon == std::string_view::npos || t.find('=') < colon)) {
            // "Name=value" written by hand: read as the type the setting has.
            if (auto value = UntypedSettingLine(*section, t))
                store.Write(*section, value->first, std::move(value->second));
            else
                ++skipped;
            continue;
        }
        if (!section || eq == std::string_view::npos) {
            ++skipped;
            continue;
        }
        // Text writes a ':' in a name as \x3a, so the first colon ends the name.
        const auto name = Unescape(Trim(t.substr(0, colon)));
        const std::string_view kind = Trim(t.substr(colon + 1, eq - colon - 1));
        // Strings keep their blanks: take them from the untrimmed line.
        const std::string_view rawValue = line.substr(line.find('=', line.find(':')) + 1);
        std::optional<SettingValue> value;
        // A kind other than these three leaves no value, and the line is counted as skipped.
        if (kind == "int") {
            if (auto i = ParseFileInteger(rawValue))
                value = *i;
        } else if (kind == "str") {
            if (auto s = Unescape(rawValue))
                value = std::move(*s);
        } else if (kind == "bin") {
            if (auto d = ParseBinaryText(Trim(rawValue)))
                value = *d;
        }
        if (!name || !value) {
            ++skipped;
            continue;
        }
        store.Write(*section, *name, std::move(*value));
    }
    if (skippedLines)
        *skippedLines = skipped;
    return store;
}

}  // namespace vx
