/*
 * Keeps settings as named sections of named values, each an int32, a string or a double, with
 * names matched without regard to case. SettingsStore supplies typed reads over Read, and
 * MemorySettingsStore holds sections and values in insertion order. FileSettingsStore adds a text
 * file: it loads the file when constructed and logs each change in pending_ while applying it in
 * memory. On Flush it rereads the file, replays the log on top and replaces the file through a
 * temporary copy. The free functions find the user and machine files, import an INI file on first
 * start, and read or write the machine switches.
 */
#include "SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "FileNames.h"
#include "IniFile.h"
#include "SettingTypes.h"
#include "SettingsOrigin.h"

namespace vx {
namespace {

// Lengths must match, then each character pair is compared through std::tolower, so "FastPC"
// matches "fastpc".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are removed; a trailing "\r" must be taken off first, as Parse does.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Integer text as older settings files hold it: decimal, or "$"/"0x" hex
// (hex up to 32 bits, wrapping into the negative range as a DWORD does).
std::optional<std::int32_t> ParseIntegerText(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // "$" and "0x" select hex; a lone "0" stays decimal because the "0x" test needs two
    // characters.
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // A sign or prefix with no digits after it, such as "-" or "$", is rejected.
    if (s.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char ch : s) {
        const int c = std::tolower(static_cast<unsigned char>(ch));
        const int digit = (c >= '0' && c <= '9')                 ? c - '0'
                          : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checking after each digit keeps value within 32 bits, so the 64-bit accumulator can
        // never overflow.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // Hex text is taken as raw 32 bits: "$FFFFFFFF" gives -1, and a minus sign negates in unsigned
    // arithmetic, so "-$1" also gives -1.
    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(value);
        const auto v = static_cast<std::int32_t>(bits);
        return negative ? static_cast<std::int32_t>(0u - bits) : v;
    }
    // Decimal text must fit int32 after the sign is applied: "2147483648" is rejected and
    // "-2147483648" is accepted.
    const long long signedValue =
        negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

// ---- text file form -------------------------------------------------------

const char kHex[] = "0123456789abcdef";

void AppendHexEscape(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Escapes "\" and control characters always, the characters of `also`
// anywhere, and the characters of `leading` at the start.
std::string Escape(std::string_view s, std::string_view also, std::string_view leading,
                   bool edgeSpaces) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Backslash, newline, carriage return and tab get short escapes. Other control characters,
        // DEL, any character from also, a first character from leading and, with edgeSpaces, a
        // space at either end become \xHH. Example: the value name "#a b " becomes "\x23a b\x20".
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

// Reverses Escape. A trailing lone backslash, an unknown escape letter or a \x without two hex
// digits makes the whole text invalid, and Parse then counts the line as skipped.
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
                // Both s[i+1] and s[i+2] must lie inside the text.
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

// Brackets would end the header early, and edge spaces would be lost to Trim in Parse, so both are
// escaped.
std::string EscapeSectionName(std::string_view s) {
    return Escape(s, "[]", "", true);
}

// A ":" or "=" would split the entry, and a leading "#", ";" or "[" would make Parse read the line
// as a comment or a header.
std::string EscapeValueName(std::string_view s) {
    return Escape(s, ":=", "#;[", true);
}

// The 64 bits of the double as 16 lowercase hex digits, most significant first: 1.0 gives
// "3ff0000000000000", and -0 and NaN bit patterns come back unchanged.
std::string BinaryText(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    std::string out(16, '0');
    for (int i = 0; i < 16; ++i)
        out[static_cast<std::size_t>(i)] = kHex[(bits >> (60 - 4 * i)) & 15];
    return out;
}

// Exactly 16 hex digits, in either case, turned back into the same bits.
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

// Matches what Text writes with to_string: decimal only, an optional "-" but no "+", and at most
// 10 digits, so the long long cannot overflow before the int32 range check.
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

// Writes bytes to path through a temporary file in the same folder and a
// rename, with the given permissions from the start.
bool WriteWithPermissions(const std::string& path, std::string_view bytes,
                          std::filesystem::perms mode, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            error = "Cannot create folder " + parent.string() + ": " + ec.message();
            return false;
        }
    }
    // mkstemp replaces the six X with a unique suffix in the target's own folder, so the final
    // rename happens within one directory.
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());  // created with mode 0600
    if (fd < 0) {
        error = "Cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Used only while fd is open: it formats errno into the message before close and unlink can
    // change it, then removes the temporary file.
    auto fail = [&](const char* what) {
        error = std::string(what) + " " + path + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    std::size_t done = 0;
    // write may store fewer bytes than asked or be interrupted, so the loop continues until every
    // byte is written.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("Cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    // The permissions are set on the temporary file, so the target never appears with the mkstemp
    // mode.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return fail("Cannot set the permissions of");
    // The data must reach the disk before the rename makes it visible under path.
    if (::fsync(fd) != 0)
        return fail("Cannot write");
    // Once close is called, fd is released whatever the result, so fail, which closes again, is
    // not used.
    if (::close(fd) != 0) {
        error = "Cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // rename replaces an existing file in one step, so readers see either the old content or the
    // new.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "Cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing written.
    const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Binary mode keeps "\r\n" intact, and Parse removes the "\r" itself. A file that cannot be opened
// gives nothing, which callers treat as no file.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// XDG_CONFIG_HOME counts only when it is an absolute path; when it is empty or relative, home plus
// "/.config" is used.
std::string ConfigHomeFor(std::string_view xdgConfigHome, std::string_view home) {
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
        return std::string(xdgConfigHome);
    return std::string(home) + "/.config";
}

std::string UserConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string homeDir = home ? home : "";
    // An unset or empty HOME falls back to the password entry of the current user; if that also
    // fails, the result is "/.config".
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            homeDir = pw->pw_dir;
    }
    return ConfigHomeFor(xdg ? xdg : "", homeDir);
}

}  // namespace

// Relies on the alternative order of SettingValue: index 0 is the int32, 1 is the string, and any
// other index is the double, reported as Binary.
SettingKind KindOf(const SettingValue& value) {
    switch (value.index()) {
        case 0:
            return SettingKind::Integer;
        case 1:
            return SettingKind::String;
        default:
            return SettingKind::Binary;
    }
}

// ---- typed reads ------------------------------------------------------------

bool SettingsStore::HasSection(std::string_view section) const {
    // Checks every name that Sections returns, so the match ignores case.
    const auto all = Sections();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& s) { return SameName(s, section); });
}

std::string SettingsStore::ReadString(std::string_view section, std::string_view name,
                                      std::string_view fallback) const {
    const auto v = Read(section, name);
    if (v)
        if (const auto* s = std::get_if<std::string>(&*v))
            return *s;
    return std::string(fallback);
}

std::int32_t SettingsStore::ReadInteger(std::string_view section, std::string_view name,
                                        std::int32_t fallback) const {
    const auto v = Read(section, name);
    if (!v)
        return fallback;
    if (const auto* i = std::get_if<std::int32_t>(&*v))
        return *i;
    // Strings are parsed as integer text, so an imported "$10" reads as 16 and " 12 " as 12; a
    // double gives the fallback.
    if (const auto* s = std::get_if<std::string>(&*v))
        return ParseIntegerText(*s).value_or(fallback);
    return fallback;
}

bool SettingsStore::ReadBool(std::string_view section, std::string_view name, bool fallback) const {
    // The fallback becomes 1 or 0 so it survives the integer path; any non-zero value, including a
    // string such as "-1", reads as true.
    return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

// ---- memory store -------------------------------------------------------------

MemorySettingsStore::Section* MemorySettingsStore::Find(std::string_view section) {
    // Linear search that returns the first section whose name matches without regard to case.
    for (Section& s : sections_)
        if (SameName(s.Name, section))
            return &s;
    return nullptr;
}

const MemorySettingsStore::Section* MemorySettingsStore::Find(std::string_view section) const {
    for (const Section& s : sections_)
        if (SameName(s.Name, section))
            return &s;
    return nullptr;
}

std::optional<SettingValue> MemorySettingsStore::Read(std::string_view section,
                                                      std::string_view name) const {
    // Returns a copy of the value; a missing section and a missing name both give nothing.
    if (const Section* s = Find(section))
        for (const auto& [n, v] : s->Values)
            if (SameName(n, name))
                return v;
    return std::nullopt;
}

MemorySettingsStore::Section& MemorySettingsStore::Ensure(std::string_view section) {
    if (Section* s = Find(section))
        return *s;
    // A new section keeps the spelling it was first created with, and later lookups in another
    // case reuse it.
    return sections_.emplace_back(Section{std::string(section), {}});
}

void MemorySettingsStore::Write(std::string_view section, std::string_view name,
                                SettingValue value) {
    Section* s = &Ensure(section);
    // An existing name is overwritten in place, keeping its position and original spelling. New
    // names are appended, so Text writes values in the order they were first set.
    for (auto& [n, v] : s->Values)
        if (SameName(n, name)) {
            v = std::move(value);
            return;
        }
    s->Values.emplace_back(std::string(name), std::move(value));
}

bool MemorySettingsStore::DeleteValue(std::string_view section, std::string_view name) {
    Section* s = Find(section);
    if (!s)
        return false;
    const auto it = std::find_if(s->Values.begin(), s->Values.end(),
                                 [&](const auto& nv) { return SameName(nv.first, name); });
    if (it == s->Values.end())
        return false;
    s->Values.erase(it);
    return true;
}

bool MemorySettingsStore::DeleteSection(std::string_view section) {
    const auto it = std::find_if(sections_.begin(), sections_.end(),
                                 [&](const Section& s) { return SameName(s.Name, section); });
    if (it == sections_.end())
        return false;
    sections_.erase(it);
    return true;
}

void MemorySettingsStore::CreateSection(std::string_view section) {
    Ensure(section);
}

std::vector<std::string> MemorySettingsStore::Sections() const {
    std::vector<std::string> out;
    out.reserve(sections_.size());
    for (const Section& s : sections_)
        out.push_back(s.Name);
    return out;
}

std::vector<std::pair<std::string, SettingValue>> MemorySettingsStore::Values(
    std::string_view section) const {
    // Returns a copy, so the store may change while a caller walks the result.
    if (const Section* s = Find(section))
        return s->Values;
    return {};
}

// ---- file store ---------------------------------------------------------------

FileSettingsStore::FileSettingsStore(std::string path, std::filesystem::perms mode)
    : path_(std::move(path)), mode_(mode) {
    // A missing or unreadable file leaves the store empty, and skipped_ receives the count of
    // lines Parse could not use. Entries are copied through the base-class methods, so loading
    // records nothing in pending_.
    if (const auto text = ReadWholeFile(path_)) {
        MemorySettingsStore loaded = Parse(*text, &skipped_);
        for (const std::string& section : loaded.Sections()) {
            MemorySettingsStore::CreateSection(section);
            for (auto& [name, value] : loaded.Values(section))
                MemorySettingsStore::Write(section, name, std::move(value));
        }
    }
}

FileSettingsStore::~FileSettingsStore() {
    // Unsaved changes are written on destruction; the result is ignored, and any error message is
    // lost with the object.
    if (!pending_.empty())
        Flush();
}

// Replays a logged change on the base class only, so replaying never adds to pending_.
void FileSettingsStore::Apply(const Change& c) {
    switch (c.Kind) {
        case Change::Op::Write:
            MemorySettingsStore::Write(c.Section, c.Name, c.Value);
            break;
        case Change::Op::DeleteValue:
            MemorySettingsStore::DeleteValue(c.Section, c.Name);
            break;
        case Change::Op::DeleteSection:
            MemorySettingsStore::DeleteSection(c.Section);
            break;
        case Change::Op::CreateSection:
            MemorySettingsStore::CreateSection(c.Section);
            break;
    }
}

void FileSettingsStore::Write(std::string_view section, std::string_view name, SettingValue value) {
    // The value is copied into the log before it is moved into memory; reversing these two steps
    // would log a moved-from value.
    pending_.push_back({Change::Op::Write, std::string(section), std::string(name), value});
    MemorySettingsStore::Write(section, name, std::move(value));
}

bool FileSettingsStore::DeleteValue(std::string_view section, std::string_view name) {
    // Logged even when nothing matches, so a value that another instance wrote under this name is
    // removed at the next Flush.
    pending_.push_back({Change::Op::DeleteValue, std::string(section), std::string(name), {}});
    return MemorySettingsStore::DeleteValue(section, name);
}

bool FileSettingsStore::DeleteSection(std::string_view section) {
    pending_.push_back({Change::Op::DeleteSection, std::string(section), {}, {}});
    return MemorySettingsStore::DeleteSection(section);
}

void FileSettingsStore::CreateSection(std::string_view section) {
    // A section that already exists, matched without regard to case, is not logged again.
    if (Find(section))
        return;
    pending_.push_back({Change::Op::CreateSection, std::string(section), {}, {}});
    MemorySettingsStore::CreateSection(section);
}

bool FileSettingsStore::Flush() {
    // With nothing pending and the file present, there is nothing to write. A missing file is
    // written even when nothing is pending, which creates it.
    const bool exists = FileExists(path_);
    if (pending_.empty() && exists)
        return true;
    // Another instance may have written since we loaded: start from the file
    // as it is now and replay our own changes on top.
    if (exists) {
        // If the file cannot be read, the code falls through to writing the memory state as it
        // stands.
        if (const auto text = ReadWholeFile(path_)) {
            int skipped = 0;
            MemorySettingsStore current = Parse(*text, &skipped);
            // Memory is rebuilt from the file and the log is replayed on top. Values that another
            // instance changed under names this one never touched therefore survive: if that
            // instance set A and this one set B, both are written. The skipped count of this parse
            // is dropped.
            sections_.clear();
            for (const std::string& section : current.Sections()) {
                MemorySettingsStore::CreateSection(section);
                for (auto& [name, value] : current.Values(section))
                    MemorySettingsStore::Write(section, name, std::move(value));
            }
            for (const Change& c : pending_)
                Apply(c);
        }
    }
    // On failure pending_ is kept, so a later Flush or the destructor tries again, and error_
    // holds the message.
    if (!WriteWithPermissions(path_, Text(), mode_, error_))
        return false;
    pending_.clear();
    error_.clear();
    return true;
}

std::string FileSettingsStore::Text() const {
    std::string out =
        "# VX800W settings. Name:int=decimal, Name:str=text (escapes \\\\ \\n \\r \\t \\xHH),\n"
        "# Name:bin=IEEE-754 double as 16 hex digits.\n";
    for (const Section& s : sections_) {
        // Every section gets a header, even an empty one, so empty sections survive a save.
        out += '[' + EscapeSectionName(s.Name) + "]\n";
        for (const auto& [name, value] : s.Values) {
            out += EscapeValueName(name);
            // Integers are written with to_string. Strings are escaped without edge-space
            // escaping, because Parse takes their value from the untrimmed line.
            switch (KindOf(value)) {
                case SettingKind::Integer:
                    out += ":int=" + std::to_string(std::get<std::int32_t>(value));
                    break;
                case SettingKind::String:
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

// Reads file text into a fresh memory store. Lines it cannot use are counted and reported through
// skippedLines when given; otherwise they are ignored.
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
        // The "\r" of a "\r\n" line end is removed before trimming, because Trim removes only
        // blanks.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view t = Trim(line);
        // Blank lines and comment lines are not counted as skipped.
        if (t.empty() || t[0] == '#' || t[0] == ';')
            continue;
        if (t[0] == '[') {
            std::optional<std::string> name;
            // A header needs the closing "]" and a name that unescapes, so "[a\q]" is rejected.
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
        const std::size_t eq = colon == std::string_view::npos ? colon : t.find('=', colon);
        // A line with no ":", or with "=" before the first ":", has no kind, so it goes to
        // UntypedSettingLine; if that gives nothing, the line counts as skipped.
        if (section && (colon == std::string_view::npos || t.find('=') < colon)) {
            // "Name=value" written by hand: read as the type the setting has.
            if (auto value = UntypedSettingLine(*section, t))
                store.Write(*section, value->first, std::move(value->second));
            else
                ++skipped;
            continue;
        }
        // Typed lines that come before any header, follow a bad header, or have no "=" after the
        // ":" are skipped.
        if (!section || eq == std::string_view::npos) {
            ++skipped;
            continue;
        }
        // Name and kind are trimmed. An escaped name never holds a raw ":", so the first ":" is
        // the separator.
        const auto name = Unescape(Trim(t.substr(0, colon)));
        const std::string_view kind = Trim(t.substr(colon + 1, eq - colon - 1));
        // Strings keep their blanks: take them from the untrimmed line.
        const std::string_view rawValue = line.substr(line.find('=', line.find(':')) + 1);
        std::optional<SettingValue> value;
        // Example: "  Port:int= 42" gives name "Port", kind "int" and value 42. An unknown kind
        // leaves value empty, and the line is skipped.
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
        // A later line with the same name, in any case, overwrites the earlier value.
        store.Write(*section, *name, std::move(*value));
    }
    if (skippedLines)
        *skippedLines = skipped;
    return store;
}

// ---- locations, first start, machine switches ---------------------------------

std::string UserSettingsPathFor(std::string_view xdgConfigHome, std::string_view home) {
    // With an absolute XDG_CONFIG_HOME of "/c", this gives "/c/QXP/VxInstr.conf".
    return ConfigHomeFor(xdgConfigHome, home) + "/QXP/VxInstr.conf";
}

std::string DefaultUserSettingsPath() {
    return UserConfigHome() + "/QXP/VxInstr.conf";
}

std::string MachineSettingsPath() {
    return MachineFileIn(MachineConfigDirs(), "VxInstr.conf");
}

// The user folder comes first, then each machine folder in the order MachineConfigDirs returns
// them; OpenUserSettings imports from the first usable candidate.
std::vector<std::string> DefaultIniImportCandidates() {
    std::vector<std::string> candidates = {UserConfigHome() + "/QXP/VxInstr.ini"};
    for (const std::string& dir : MachineConfigDirs())
        candidates.push_back(dir + "/QXP/VxInstr.ini");
    return candidates;
}

OpenedUserSettings OpenUserSettings(const std::string& path,
                                    const std::vector<std::string>& importCandidates) {
    OpenedUserSettings opened;
    // Decided before the store is constructed; constructing the store does not create the file.
    opened.FirstStart = !FileExists(path);
    opened.Store = std::make_unique<FileSettingsStore>(path);
    if (!opened.FirstStart)
        return opened;
    // Import runs only on first start. The first candidate that exists and loads is used, and the
    // rest are ignored.
    for (const std::string& candidate : importCandidates) {
        if (!FileExists(candidate))
            continue;
        const auto ini = IniFile::Load(candidate);
        if (!ini)
            continue;
        opened.ImportedFrom = candidate;
        for (const std::string& section : ini->Sections()) {
            opened.Store->CreateSection(section);
            std::vector<std::string> seen;
            for (const auto& entry : ini->SectionValues(section)) {
                const std::string& name = entry.first;
                const std::string& raw = entry.second;
                // Within a section, only the first of several names that match without regard to
                // case is kept.
                if (std::any_of(seen.begin(), seen.end(),
                                [&](const std::string& n) { return SameName(n, name); }))
                    continue;
                seen.push_back(name);
                std::string_view value = raw;
                // One pair of matching quotes around the value is removed: "'abc'" gives abc,
                // while a value with different quote characters at its two ends is kept as it is.
                if (value.size() >= 2 && value.front() == value.back() &&
                    (value.front() == '"' || value.front() == '\''))
                    value = value.substr(1, value.size() - 2);
                // Everything is imported as a string. SettingsStore::ReadInteger and
                // SettingsRegistry::ReadFloatDef parse strings, so numbers still read back through
                // them.
                opened.Store->WriteString(section, name, value);
            }
        }
        break;
    }
    // Flush runs whether or not anything was imported, because the file is missing; Created
    // reports whether the file could be written.
    opened.Created = opened.Store->Flush();
    return opened;
}

// AutoDownloadDebug comes only from the machine file. The machine file's FastPC serves as the
// default for the user value, so the user setting wins: machine 1 with no user value gives true,
// and a user value of 0 gives false.
MachineSwitches ReadMachineSwitches(const SettingsStore& user, const SettingsStore* machine) {
    MachineSwitches sw;
    if (machine) {
        sw.AutoDownloadDebug = machine->ReadBool(kCompanySection, "AutoDownloadDebug", false);
        sw.FastPC = machine->ReadBool(kCompanySection, "FastPC", false);
    }
    sw.FastPC = user.ReadBool(kCompanySection, "FastPC", sw.FastPC);
    return sw;
}

std::unique_ptr<FileSettingsStore> OpenMachineSettings(const std::string& path) {
    // No machine store is returned when the file is missing or this process cannot read it.
    if (!FileExists(path) || ::access(path.c_str(), R_OK) != 0)
        return nullptr;
    return std::make_unique<FileSettingsStore>(path, FileSettingsStore::kShared);
}

bool WriteMachineSwitch(const std::string& path, std::string_view name, bool on,
                        std::string* error) {
    // Loads the current file first, so the switch is added to what the file already holds.
    FileSettingsStore machine(path, FileSettingsStore::kShared);
    machine.WriteBool(kCompanySection, name, on);
    const bool ok = machine.Flush();
    if (!ok) {
        if (error)
            *error = machine.LastError();
        machine.DiscardPendingChanges();  // nothing to retry on destruction
    }
    return ok;
}

}  // namespace vx
