// The settings the programs know, each with the type it is kept in and the
// values it takes. `vx800 settings` stores and checks values by it, and the
// settings file reads a line written by hand without its type
// ("Name=value") as the type the setting has.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SettingsStore.h"

namespace vx {

enum class SettingType {
    Integer,    // a 32-bit integer (":int=")
    Boolean,    // an integer, 1 or 0 (":int=")
    Text,       // a string (":str=")
    Float,      // a double (":bin=")
    FloatText,  // a number kept as text with "." (":str="), as the page and table settings are
};

// "int", "bool", "string", "float": the words of `vx800 settings --type`.
std::string_view TypeWord(SettingType type);
std::optional<SettingType> TypeOfWord(std::string_view word);
// How a value of the type is stored.
SettingKind StoredKind(SettingType type);

struct SettingInfo {
    std::string Section;
    // With NameLast > 0 the setting stands for a family: Name followed by a
    // whole number from NameFirst to NameLast ("Com" 1..255: Com1 ... Com255).
    std::string Name;
    SettingType Type = SettingType::Integer;
    // The range of an integer or a number.
    double Min = -std::numeric_limits<double>::infinity();
    double Max = std::numeric_limits<double>::infinity();
    // The words a text takes ("e|n|o"), compared without regard to case;
    // empty: any text.
    std::string Choices;
    int NameFirst = 0, NameLast = 0;

    // "SECTION/NAME", a family as "SECTION/NAME<n>".
    std::string Key() const;
    // "int 1..65535", "string e|n|o", "bool".
    std::string Describe() const;
};

// A value for a setting read from text, or why the text does not make one.
struct SettingParse {
    std::optional<SettingValue> Value;
    std::string Why;  // "an integer from 1 to 65535", when there is no value
};

// Integers are decimal or "0x" hexadecimal; booleans take 1/0, true/false,
// yes/no, on/off; numbers take "," for "." as well. `checkRange`: a value
// outside the setting's range or choices is refused too (a value being
// set); a file being read takes any value of the right type.
SettingParse ParseSettingValue(const SettingInfo& setting, std::string_view text, bool checkRange);

// A line of a settings file written by hand as "Name=value" (blanks around
// both allowed), in `section`: the value in the type the setting has (a
// setting not known here is text); nothing when the value is not of that
// type or the line has no name.
std::optional<std::pair<std::string, SettingValue>> UntypedSettingLine(std::string_view section,
                                                                       std::string_view line);

// Every setting the programs read or write.
const std::vector<SettingInfo>& KnownSettings();
// The setting of that section and name (compared without regard to case),
// or null.
const SettingInfo* FindSetting(std::string_view section, std::string_view name);
// The known key ("SECTION/NAME") that is closest to a misspelt one, when
// one is close enough to be meant; empty otherwise.
std::string NearestSettingKey(std::string_view section, std::string_view name);

}  // namespace vx
