/*
 * Turns setting text into typed values: integers, booleans, numbers and text with optional choices
 * are parsed and checked against each setting's limits, and types and ranges are rendered as short
 * descriptions. Lookups go through KnownSettings, matching section and name without regard to
 * ASCII case, where a family entry stands for a numbered run of names. NearestSettingKey ranks
 * every known key by edit distance to suggest one for an unknown name.
 */
#include "SettingTypes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "SettingsRegistry.h"

namespace vx {
namespace {

// ASCII only: bytes outside A–Z, including those of multi-byte characters, are left unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameWord(std::string_view a, std::string_view b) {
    // The size test comes first, since std::equal with three iterators reads as many characters
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Decimal with an optional sign, or "0x" hexadecimal up to 32 bits (colours
// are written so), within the 32-bit range.
std::optional<std::int32_t> IntegerOf(std::string_view s) {
    s = Trimmed(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // The size test above 2 keeps a bare "0x" decimal, where from_chars stops at the x and the
    // trailing text rejects it.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    // A negative decimal may reach 2147483648 so that -2147483648 is accepted; positive decimals
    // stop at 2147483647, hexadecimal at 0xFFFFFFFF.
    const long long limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    if (v > static_cast<std::uint64_t>(limit))
        return std::nullopt;
    // Unsigned hexadecimal keeps its bit pattern: "0xFFFFFFFF" becomes -1.
    if (base == 16 && !negative)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    // Signed hexadecimal must fit the signed range: "-0x10" gives -16, "-0xFFFFFFFF" fails the
    // check below.
    const long long signedValue = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

std::optional<std::int32_t> BooleanOf(std::string_view s) {
    s = Trimmed(s);
    static constexpr std::array<std::string_view, 5> kOn = {"1", "true", "yes", "on", "y"};
    static constexpr std::array<std::string_view, 5> kOff = {"0", "false", "no", "off", "n"};
    for (const std::string_view w : kOn)
        if (SameWord(s, w))
            return 1;
    for (const std::string_view w : kOff)
        if (SameWord(s, w))
            return 0;
    return std::nullopt;
}

std::string NumberText(double v) {
    std::array<char, 64> buf{};
    // to_chars gives the shortest text that reads back as the same double, so 1.50 becomes "1.5".
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

// Whole numbers without an exponent ("4000000", not "4e+06").
std::string LimitText(double v) {
    // The 1e15 bound keeps the cast to long long exact; 4e6 prints as "4000000", 0.5 goes to
    // NumberText.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return std::to_string(static_cast<long long>(v));
    return NumberText(v);
}

std::string RangeText(const SettingInfo& s, const char* both, const char* low, const char* high,
                      const char* separator) {
    // An infinite limit counts as none: Min 0 and Max 10 give both + "0" + separator + "10"; no
    // finite limit gives empty text.
    const bool hasMin = std::isfinite(s.Min), hasMax = std::isfinite(s.Max);
    if (hasMin && hasMax)
        return both + LimitText(s.Min) + separator + LimitText(s.Max);
    if (hasMin)
        return low + LimitText(s.Min);
    if (hasMax)
        return high + LimitText(s.Max);
    return {};
}

bool InRange(const SettingInfo& s, double v) {
    return v >= s.Min && v <= s.Max;
}

// Splits at each bar; an empty text gives no words, and a trailing bar adds no empty word. The
// views point into `choices`.
std::vector<std::string_view> ChoiceWords(std::string_view choices) {
    std::vector<std::string_view> words;
    while (!choices.empty()) {
        const std::size_t bar = choices.find('|');
        words.push_back(choices.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        choices.remove_prefix(bar + 1);
    }
    return words;
}

// The number after a family's name, when it is one of the family.
bool InFamily(const SettingInfo& s, std::string_view name) {
    // Requires more characters than the family name, so digits is never empty below; the prefix
    // matches without regard to case.
    if (name.size() <= s.Name.size() || !SameWord(name.substr(0, s.Name.size()), s.Name))
        return false;
    const std::string_view digits = name.substr(s.Name.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The rest must be the whole number, without a leading zero and inside NameFirst..NameLast:
    // for "Com" covering 1 to 8, "com3" matches, "Com03" and "Com9" do not.
    return ec == std::errc() && end == digits.data() + digits.size() && digits.front() != '0' &&
           n >= s.NameFirst && n <= s.NameLast;
}

// Levenshtein distance in one row: diagonal keeps the previous row's value at j-1 before it is
// overwritten; "com3" against "con3" gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string_view TypeWord(SettingType type) {
    switch (type) {
        case SettingType::Integer:
            return "int";
        case SettingType::Boolean:
            return "bool";
        case SettingType::Text:
            return "string";
        case SettingType::Float:
        case SettingType::FloatText:
            return "float";
    }
    return "string";
}

// Not the inverse of TypeWord: "float" always gives FloatText, never Float.
std::optional<SettingType> TypeOfWord(std::string_view word) {
    if (SameWord(word, "int"))
        return SettingType::Integer;
    if (SameWord(word, "bool"))
        return SettingType::Boolean;
    if (SameWord(word, "string"))
        return SettingType::Text;
    if (SameWord(word, "float"))
        return SettingType::FloatText;  // a new number is kept as text, like the program's own
    return std::nullopt;
}

// Booleans are stored as integers, matching BooleanOf's 1 or 0; Float as binary; Text and
// FloatText fall through to strings.
SettingKind StoredKind(SettingType type) {
    switch (type) {
        case SettingType::Integer:
        case SettingType::Boolean:
            return SettingKind::Integer;
        case SettingType::Float:
            return SettingKind::Binary;
        case SettingType::Text:
        case SettingType::FloatText:
            break;
    }
    return SettingKind::String;
}

std::string SettingInfo::Key() const {
    return Section + "/" + Name + (NameLast > 0 ? "<n>" : "");
}

// Text shows its choices, bool nothing more, numbers their range: an int with Min 0 and Max 10
// reads "int 0..10".
std::string SettingInfo::Describe() const {
    std::string out(TypeWord(Type));
    if (Type == SettingType::Text) {
        if (!Choices.empty())
            out += " " + Choices;
        return out;
    }
    if (Type == SettingType::Boolean)
        return out;
    const std::string range = RangeText(*this, " ", " >= ", " <= ", "..");
    return out + range;
}

SettingParse ParseSettingValue(const SettingInfo& s, std::string_view text, bool checkRange) {
    SettingParse r;
    const std::string range = RangeText(s, " from ", " of at least ", " of at most ", " to ");
    switch (s.Type) {
        case SettingType::Integer:
            // Without checkRange the limits are skipped, but the text must still be a 32-bit
            // integer.
            if (const auto v = IntegerOf(text); v && (!checkRange || InRange(s, *v)))
                r.Value = *v;
            else
                r.Why = "an integer" + range;
            break;
        case SettingType::Boolean:
            if (const auto v = BooleanOf(text))
                r.Value = *v;
            else
                r.Why = "true or false (1 or 0)";
            break;
        case SettingType::Float:
        case SettingType::FloatText:
            // Float keeps the parsed double; FloatText stores it back as NumberText, so "1.50" is
            // kept as "1.5".
            if (const auto v = ParseDecimalText(NormaliseDecimalSeparator(Trimmed(text)));
                v && (!checkRange || InRange(s, *v)))
                r.Value =
                    s.Type == SettingType::Float ? SettingValue(*v) : SettingValue(NumberText(*v));
            else
                r.Why = "a number" + range;
            break;
        case SettingType::Text: {
            const std::vector<std::string_view> words = ChoiceWords(s.Choices);
            // Without a range check or choices any text passes; otherwise it must equal a choice
            // ignoring case, and is stored as typed.
            if (!checkRange || words.empty() ||
                std::any_of(words.begin(), words.end(),
                            [&](std::string_view w) { return SameWord(w, text); })) {
                r.Value = std::string(text);
            } else {
                r.Why = "one of ";
                for (std::size_t i = 0; i < words.size(); ++i)
                    r.Why += (i > 0 ? ", " : "") + std::string(words[i]);
            }
            break;
        }
    }
    return r;
}

std::optional<std::pair<std::string, SettingValue>> UntypedSettingLine(std::string_view section,
                                                                       std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = Trimmed(line.substr(0, eq));
    const std::string_view text = Trimmed(line.substr(eq + 1));
    if (name.empty())
        return std::nullopt;
    const SettingInfo* setting = FindSetting(section, name);
    if (!setting)
        return std::make_pair(std::string(name), SettingValue(std::string(text)));
    // Known settings are parsed without limits, so an out-of-range number is still taken; only
    // text of the wrong type drops the line.
    SettingParse r = ParseSettingValue(*setting, text, false);
    if (!r.Value)
        return std::nullopt;
    return std::make_pair(std::string(name), std::move(*r.Value));
}

const SettingInfo* FindSetting(std::string_view section, std::string_view name) {
    // The first entry in KnownSettings order that matches wins; family entries match numbered
    // names, the rest whole names.
    for (const SettingInfo& s : KnownSettings()) {
        if (!SameWord(s.Section, section))
            continue;
        if (s.NameLast > 0 ? InFamily(s, name) : SameWord(s.Name, name))
            return &s;
    }
    return nullptr;
}

std::string NearestSettingKey(std::string_view section, std::string_view name) {
    const std::string wanted = Lowered(std::string(section) + "/" + std::string(name));
    // The number a misspelt family name ends in is kept ("PortBinding/Com3").
    std::size_t digitsAt = name.size();
    while (digitsAt > 0 && name[digitsAt - 1] >= '0' && name[digitsAt - 1] <= '9')
        --digitsAt;
    const std::string_view digits = name.substr(digitsAt);
    std::string best;
    // Accepted distances reach a quarter of the typed key's length, at least 1 and at most 3: 16
    // characters allow 3, 3 characters only 1. The +1 suits the strict comparison below.
    std::size_t bestDistance =
        std::min<std::size_t>(3, std::max<std::size_t>(1, wanted.size() / 4)) + 1;
    for (const SettingInfo& s : KnownSettings()) {
        std::string key = s.Section + "/" + s.Name;
        if (s.NameLast > 0)
            key += !digits.empty() && InFamily(s, s.Name + std::string(digits))
                       ? std::string(digits)
                       : std::to_string(s.NameFirst);
        const std::size_t d = EditDistance(wanted, Lowered(key));
        // Strict less-than keeps the first of equally near keys; the result keeps the known
        // spelling, and is empty when none is near enough.
        if (d < bestDistance) {
            bestDistance = d;
            best = key;
        }
    }
    return best;
}

}  // namespace vx
