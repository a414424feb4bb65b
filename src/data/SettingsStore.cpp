// The typed reads every settings store shares, and the store in memory.
#include "SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "SettingsStoreParts.h"

namespace vx {
namespace {

using settingsstore::SameName;
using settingsstore::Trim;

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
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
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
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<std::uint32_t>(value);
        const auto v = static_cast<std::int32_t>(bits);
        return negative ? static_cast<std::int32_t>(0u - bits) : v;
    }
    const long long signedValue =
        negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

}  // namespace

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
    if (const auto* s = std::get_if<std::string>(&*v))
        return ParseIntegerText(*s).value_or(fallback);
    return fallback;
}

bool SettingsStore::ReadBool(std::string_view section, std::string_view name, bool fallback) const {
    return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

// ---- memory store -------------------------------------------------------------

MemorySettingsStore::Section* MemorySettingsStore::Find(std::string_view section) {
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
    if (const Section* s = Find(section))
        for (const auto& [n, v] : s->Values)
            if (SameName(n, name))
                return v;
    return std::nullopt;
}

MemorySettingsStore::Section& MemorySettingsStore::Ensure(std::string_view section) {
    if (Section* s = Find(section))
        return *s;
    return sections_.emplace_back(Section{std::string(section), {}});
}

void MemorySettingsStore::Write(std::string_view section, std::string_view name,
                                SettingValue value) {
    Section* s = &Ensure(section);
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
    if (const Section* s = Find(section))
        return s->Values;
    return {};
}

}  // namespace vx
