// Typed access to one open section of a settings store, with reads that never
// fail: a missing value, a value of another type or one that does not convert
// gives the caller's default. The station scheduler keeps its own keys with
// it; the float helpers below are shared with the start-up settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SettingsStore.h"

namespace vx {

// A number in "." notation: optional blanks, sign, digits with at most one
// ".", optional exponent; nothing else (no "inf", no "nan", no trailing text).
std::optional<double> ParseDecimalText(std::string_view text);

// Float settings stored as text are written with "." but may have been
// written on a machine using ",": every "," becomes the separator of this
// program, which is ".".
inline constexpr char kDecimalSeparator = '.';
std::string NormaliseDecimalSeparator(std::string_view text);

// Fixed notation with the given number of decimals, "." as separator and
// independent of the C locale ("%.2f" as the settings files know it).
std::string FixedText(double value, int decimals);

class SettingsRegistry {
  public:
    explicit SettingsRegistry(SettingsStore& store) : store_(&store) {}
    // Opens the section at once (creating it).
    SettingsRegistry(SettingsStore& store, std::string_view section);

    // Opens a section; a missing one is created when canCreate, else false.
    bool OpenKey(std::string_view section, bool canCreate);
    void CloseKey() { section_.reset(); }
    bool HasOpenKey() const { return section_.has_value(); }
    const std::string& CurrentKey() const;
    bool KeyExists(std::string_view section) const { return store_->HasSection(section); }

    bool ValueExists(std::string_view name) const;
    std::optional<SettingKind> DataType(std::string_view name) const;
    std::vector<std::string> ValueNames() const;

    // The value when it exists as an integer.
    std::int32_t ReadIntegerDef(std::string_view name, std::int32_t fallback) const;
    // The value when it exists as a string.
    std::string ReadStringDef(std::string_view name, std::string_view fallback) const;
    // The value (non-zero is true) when it exists as an integer.
    bool ReadBoolDef(std::string_view name, bool fallback) const;
    // A binary value is the double it holds; a string has its first ","
    // replaced by "." and is converted.
    double ReadFloatDef(std::string_view name, double fallback) const;

    // Writes fail (false) only when no section is open.
    bool WriteInteger(std::string_view name, std::int32_t value);
    bool WriteString(std::string_view name, std::string_view value);
    bool WriteBool(std::string_view name, bool value);
    bool WriteFloat(std::string_view name, double value);  // binary
    // When the value exists as a string: x with 15 decimals, then every "0"
    // at the start and at the end removed (0.1 -> ".1", 760 -> "760.",
    // 0 -> "." which reads back as the default). Otherwise binary.
    bool WriteFloatText(std::string_view name, double x);
    bool DeleteValue(std::string_view name);

  private:
    std::optional<SettingValue> Value(std::string_view name) const;

    SettingsStore* store_;
    std::optional<std::string> section_;
};

}  // namespace vx
