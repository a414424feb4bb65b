/*
 * Wraps a SettingsStore with one current section: OpenKey picks or creates it, and every read and
 * write goes through that section. With no section open, reads give their fallback or nothing and
 * writes return false. Reads accept only the matching value kind, except float reads, which also
 * take text using a "," separator. WriteFloatText keeps a float that is already stored as text
 * stored as text. The free helpers parse and print decimal text with "." through from_chars and
 * to_chars, which ignore the locale.
 */
#include "SettingsRegistry.h"

#include <array>
#include <charconv>

namespace vx {

// Blanks and tabs are trimmed at both ends and the sign is removed before from_chars sees the
// text, then applied afterwards; the whole rest must convert. Example: "  -2.5e3 " gives -2500,
// while "1.5x", "+" and "--1" give nothing.
std::optional<double> ParseDecimalText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf", "nan" and hex forms: only digits and
    // the separator may start a number here.
    if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9')))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

// Both "," and "." map to kDecimalSeparator, and every occurrence changes, not only the first:
// "1,5" becomes "1.5".
std::string NormaliseDecimalSeparator(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == ',' || c == '.')
            c = kDecimalSeparator;
    return out;
}

std::string FixedText(double value, int decimals) {
    // Enough for the largest double in fixed notation with its decimals.
    std::array<char, 400> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return {};
    return std::string(buf.data(), end);
}

SettingsRegistry::SettingsRegistry(SettingsStore& store, std::string_view section) : store_(&store) {
    OpenKey(section, true);
}

// When the section is missing and canCreate is false, the call fails and the previously open
// section stays open. The stored name keeps the caller's spelling even when the store matched a
// section that differs in case.
bool SettingsRegistry::OpenKey(std::string_view section, bool canCreate) {
    if (!store_->HasSection(section)) {
        if (!canCreate)
            return false;
        store_->CreateSection(section);
    }
    section_ = std::string(section);
    return true;
}

const std::string& SettingsRegistry::CurrentKey() const {
    static const std::string none;
    return section_ ? *section_ : none;
}

std::optional<SettingValue> SettingsRegistry::Value(std::string_view name) const {
    // Every typed read goes through here, so with no section open each of them returns its
    // fallback.
    if (!section_)
        return std::nullopt;
    return store_->Read(*section_, name);
}

bool SettingsRegistry::ValueExists(std::string_view name) const {
    return Value(name).has_value();
}

std::optional<SettingKind> SettingsRegistry::DataType(std::string_view name) const {
    const auto v = Value(name);
    if (!v)
        return std::nullopt;
    return KindOf(*v);
}

std::vector<std::string> SettingsRegistry::ValueNames() const {
    std::vector<std::string> names;
    if (section_)
        for (const auto& nv : store_->Values(*section_))
            names.push_back(nv.first);
    return names;
}

std::int32_t SettingsRegistry::ReadIntegerDef(std::string_view name, std::int32_t fallback) const {
    const auto v = Value(name);
    // Only the int kind counts here; a string such as "12" gives the fallback, unlike
    // SettingsStore::ReadInteger.
    if (v)
        if (const auto* i = std::get_if<std::int32_t>(&*v))
            return *i;
    return fallback;
}

std::string SettingsRegistry::ReadStringDef(std::string_view name, std::string_view fallback) const {
    const auto v = Value(name);
    if (v)
        if (const auto* s = std::get_if<std::string>(&*v))
            return *s;
    return std::string(fallback);
}

bool SettingsRegistry::ReadBoolDef(std::string_view name, bool fallback) const {
    const auto v = Value(name);
    // A boolean is stored as an integer (see WriteBool); a string value gives the fallback even
    // when it holds a number.
    if (v)
        if (const auto* i = std::get_if<std::int32_t>(&*v))
            return *i != 0;
    return fallback;
}

double SettingsRegistry::ReadFloatDef(std::string_view name, double fallback) const {
    const auto v = Value(name);
    if (!v)
        return fallback;
    if (const auto* d = std::get_if<double>(&*v))
        return *d;
    // Only the first "," is turned into ".", so "1,5" reads as 1.5; an integer value falls through
    // to the fallback.
    if (const auto* s = std::get_if<std::string>(&*v)) {
        std::string text = *s;
        if (const auto comma = text.find(','); comma != std::string::npos)
            text[comma] = '.';
        return ParseDecimalText(text).value_or(fallback);
    }
    return fallback;
}

bool SettingsRegistry::WriteInteger(std::string_view name, std::int32_t value) {
    if (!section_)
        return false;
    store_->WriteInteger(*section_, name, value);
    return true;
}

bool SettingsRegistry::WriteString(std::string_view name, std::string_view value) {
    if (!section_)
        return false;
    store_->WriteString(*section_, name, value);
    return true;
}

bool SettingsRegistry::WriteBool(std::string_view name, bool value) {
    // Stored as integer 1 or 0, so both ReadBoolDef and ReadIntegerDef read it back.
    return WriteInteger(name, value ? 1 : 0);
}

bool SettingsRegistry::WriteFloat(std::string_view name, double value) {
    if (!section_)
        return false;
    store_->WriteBinary(*section_, name, value);
    return true;
}

bool SettingsRegistry::WriteFloatText(std::string_view name, double x) {
    // A value that is missing or is not a string has a DataType other than String, so it is
    // written as binary.
    if (DataType(name) != SettingKind::String)
        return WriteFloat(name, x);
    std::string text = FixedText(x, 15);
    // Leading and trailing zeros are cut from the 15-decimal text: 0.1 gives "0.100000000000000"
    // and then ".1", 760 gives "760.", and 0 gives "." before the check below.
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos)
        text.clear();
    else
        text = text.substr(first, text.find_last_not_of('0') - first + 1);
    // Stripping leaves a bare point for zero, which would read back as the
    // default instead of 0.
    if (text == "." || text == "-." || text.empty())
        text.assign(1, '0');
    return WriteString(name, text);
}

bool SettingsRegistry::DeleteValue(std::string_view name) {
    // False when no section is open or when the store reports that nothing was deleted.
    return section_ && store_->DeleteValue(*section_, name);
}

}  // namespace vx
