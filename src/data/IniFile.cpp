/*
 * Reads and rewrites INI text line by line, keeping every line in order so that Text() gives back
 * comments, blank lines and unknown lines as they stood. Parse tags each line with the section it
 * falls under; Read and the typed readers take the first key line whose section and key match
 * ignoring case; Write changes that line in place or inserts a new one at the end of its section,
 * adding a header when there is none. Save writes Text() through WriteFileAtomically.
 */
#include "IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "FileIo.h"
#include "FileNames.h"

namespace vx {
namespace {

// isspace gets unsigned char values, so bytes above 127 are passed as valid arguments.
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

// Sizes first, then byte by byte through tolower.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // Strips the CR of CR LF files.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // A last line without '\n' is still taken; a text ending in '\n' adds no empty line, since
        // pos then reaches the size.
        pos = end + 1;
        Line line;
        line.raw = std::string(raw);
        const std::string t = Trim(raw);
        // The inner text is trimmed: "[ Main ]" gives "Main". Key lines before any header belong
        // to the empty section.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = Trim(std::string_view(t).substr(1, t.size() - 2));
            line.isHeader = true;
            line.section = section;
        } else if (!t.empty() && t[0] != ';' && t[0] != '#' && t.find('=') != std::string::npos) {
            const std::size_t eq = t.find('=');
            line.section = section;
            line.key = Trim(std::string_view(t).substr(0, eq));
            line.value = Trim(std::string_view(t).substr(eq + 1));
        }
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
    const std::optional<std::string> text = ReadFileBytes(path);
    if (!text)
        return std::nullopt;
    return Parse(*text);
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    // When a key repeats, the first line wins.
    for (const Line& l : lines_)
        if (!l.key.empty() && SameName(l.section, section) && SameName(l.key, key))
            return l.value;
    return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    auto v = Read(section, key);
    return v ? *v : std::string(fallback);
}

long long IniFile::ReadInteger(std::string_view section, std::string_view key,
                               long long fallback) const {
    auto v = Read(section, key);
    if (!v || v->empty())
        return fallback;
    std::string s = *v;
    int base = 10;
    std::size_t start = 0;
    // An optional sign, then "$" or "0x": "-$1F" gives -31, while "0x", "$" or "-" alone give the
    // fallback.
    const bool negative = s[0] == '-';
    if (negative || s[0] == '+')
        start = 1;
    if (s.compare(start, 1, "$") == 0) {
        base = 16;
        start += 1;
    } else if (s.size() > start + 1 && s[start] == '0' &&
               (s[start + 1] == 'x' || s[start + 1] == 'X')) {
        base = 16;
        start += 2;
    }
    if (start >= s.size())
        return fallback;
    long long value = 0;
    for (std::size_t i = start; i < s.size(); ++i) {
        const int c = std::tolower(static_cast<unsigned char>(s[i]));
        // Every character must be a digit of the base, so "12a" or " 5" give the fallback.
        int digit = std::isdigit(c)                        ? c - '0'
                    : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                           : -1;
        if (digit < 0 || digit >= base)
            return fallback;
        // Keeps value * base + digit within INT64_MAX; anything larger gives the fallback.
        if (value > (INT64_MAX - digit) / base)
            return fallback;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    auto v = Read(section, key);
    if (!v)
        return fallback;
    if (SameName(*v, "true") || SameName(*v, "yes"))
        return true;
    if (SameName(*v, "false") || SameName(*v, "no"))
        return false;
    // ReadInteger returns this when the text is not an integer, which maps to the fallback; e.g.
    // "on" gives the fallback, "-3" true.
    const long long sentinel = -0x7fffffffffffffffLL;
    const long long n = ReadInteger(section, key, sentinel);
    return n == sentinel ? fallback : n != 0;
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.isHeader && std::none_of(out.begin(), out.end(), [&](const std::string& s) {
                return SameName(s, l.section);
            }))
            out.push_back(l.section);
    return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::SectionValues(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Line& l : lines_)
        if (!l.key.empty() && SameName(l.section, section))
            out.emplace_back(l.key, l.value);
    return out;
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    for (Line& l : lines_)
        if (!l.key.empty() && SameName(l.section, section) && SameName(l.key, key)) {
            l.value = std::string(value);
            l.raw.clear();
            return;
        }
    Line entry;
    entry.section = std::string(section);
    entry.key = std::string(key);
    entry.value = std::string(value);
    // After the last line of the section, or in a new section at the end.
    std::size_t insertAt = lines_.size();
    bool found = false;
    // insertAt moves past each key line and non-blank line of the matching section and stops at
    // the next header, so blank lines before it stay below the new key: "[A]", "x=1", "", "[B]"
    // gets A's new key at index 2.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].isHeader) {
            if (found)
                break;
            found = SameName(lines_[i].section, section);
            insertAt = i + 1;
        } else if (found && (!lines_[i].key.empty() || !Trim(lines_[i].raw).empty())) {
            insertAt = i + 1;
        }
    }
    // No such section: a header and the key go at the end.
    if (!found) {
        Line header;
        header.isHeader = true;
        header.section = std::string(section);
        header.raw = "[" + header.section + "]";
        lines_.push_back(header);
        insertAt = lines_.size();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
}

std::string IniFile::Text() const {
    std::string out;
    for (const Line& l : lines_) {
        // Key lines are rebuilt as key=value without spaces; other lines come back raw; each line,
        // the last too, ends in CR LF.
        out += l.key.empty() ? l.raw : l.key + "=" + l.value;
        out += "\r\n";
    }
    return out;
}

bool IniFile::Save(const std::string& path) const {
    return WriteFileAtomically(path, Text());
}

}  // namespace vx
