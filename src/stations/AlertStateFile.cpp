/*
 * Keeps each station's alert state as one section of an INI text held in memory. Load reads the
 * file once, Of and Set translate between a StationAlertState and that section's keys, and Save
 * writes the whole text back. AlertStateOf and SetAlertState copy the same fields to and from a
 * station's run-time record. A run can therefore load the file, restore each station, check it,
 * store the result with Set and save once at the end.
 */
#include "stations/AlertStateFile.h"

#include <cstdio>
#include <cstdlib>

#include "stations/PrivateFile.h"

namespace vx {

namespace {

// A station name as a section name: characters that would end or confuse a
// section header, and blanks at either end, as "%XX".
std::string SectionOf(std::string_view name) {
    // Blanks inside the name stay as they are, so "North Fjord" is unchanged, while " Fjord[1]"
    // becomes "%20Fjord%5B1%5D". Escaping "%" itself keeps two different names from mapping to one
    // section.
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == name.size());
        if (c < 0x20 || c == 0x7F || c == '%' || c == '[' || c == ']' || edgeBlank) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string TimeText(TDateTime t) {
    char text[40];
    // %.17g gives enough digits for any double to read back as the same value, so a time survives
    // a save and a load unchanged.
    std::snprintf(text, sizeof text, "%.17g", t);
    return text;
}

TDateTime TimeOf(const IniFile& ini, const std::string& section, const char* key) {
    const std::optional<std::string> v = ini.Read(section, key);
    if (!v || v->empty())
        return 0;
    char* end = nullptr;
    const double t = std::strtod(v->c_str(), &end);
    // The whole value must be a number and lie in [0, 3e6). Anything else, such as "1.5x" or "-1",
    // reads as 0, the "not set" time.
    return *end == '\0' && t >= 0 && t < 3e6 ? t : 0;
}

constexpr const char* kSilencePrefixes[kSilenceKinds] = {"Silent", "Sensor", "Flat"};

std::string Key(int kind, const char* name) {
    return std::string(kSilencePrefixes[kind]) + name;
}

}  // namespace

StationAlertState AlertStateOf(const StationDynamicRecord& r) {
    return {r.AlarmState, r.FirstOverLimit, r.WarningTime, r.LastAlarm, r.Silence};
}

void SetAlertState(StationDynamicRecord& r, const StationAlertState& s) {
    r.AlarmState = s.AlarmState;
    r.FirstOverLimit = s.FirstOverLimit;
    r.WarningTime = s.WarningTime;
    r.LastAlarm = s.LastAlarm;
    r.Silence = s.Silence;
}

namespace {

std::string BesideTable(const std::string& tablePath, const char* tail) {
    const std::size_t slash = tablePath.find_last_of('/');
    const std::size_t dot = tablePath.find_last_of('.');
    // The dot counts only when it lies in the last path component with at least one character
    // before it. So "data/.hidden" keeps its whole name, and "a.b/table" gives
    // "a.b/table-alerts.ini".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasDot ? tablePath.substr(0, dot) : tablePath) + tail;
}

}  // namespace

std::string AlertStateFilePath(const std::string& tablePath) {
    return BesideTable(tablePath, "-alerts.ini");
}

std::string AlertLogFilePath(const std::string& tablePath) {
    return BesideTable(tablePath, "-alerts.log");
}

AlertStateFile AlertStateFile::Load(const std::string& path) {
    AlertStateFile f;
    if (std::optional<IniFile> ini = IniFile::Load(path))
        f.ini_ = std::move(*ini);
    return f;
}

std::optional<StationAlertState> AlertStateFile::Of(std::string_view name) const {
    const std::string section = SectionOf(name);
    // A section without a "State" key counts as absent, even when it has other keys.
    if (!ini_.Read(section, "State"))
        return std::nullopt;
    StationAlertState s;
    s.AlarmState = static_cast<int>(ini_.ReadInteger(section, "State", 0));
    // States outside 0..3 fall back to 0 rather than carry an unknown value into the alert rules.
    if (s.AlarmState < 0 || s.AlarmState > 3)
        s.AlarmState = 0;
    s.FirstOverLimit = TimeOf(ini_, section, "FirstOver");
    s.WarningTime = TimeOf(ini_, section, "Warning");
    s.LastAlarm = TimeOf(ini_, section, "LastAlarm");
    for (int k = 0; k < kSilenceKinds; ++k) {
        SilenceState& r = s.Silence[static_cast<std::size_t>(k)];
        r.State = static_cast<int>(ini_.ReadInteger(section, Key(k, "State"), 0));
        if (r.State < 0 || r.State > 3)
            r.State = 0;
        r.Since = TimeOf(ini_, section, Key(k, "Since").c_str());
        r.Warning = TimeOf(ini_, section, Key(k, "Warning").c_str());
        r.LastAlarm = TimeOf(ini_, section, Key(k, "LastAlarm").c_str());
        // A missing rule key reads as 0 or empty text, which is that rule's normal state.
        r.What = ini_.ReadString(section, Key(k, "What"), "");
    }
    return s;
}

void AlertStateFile::Set(std::string_view name, const StationAlertState& s) {
    const std::string section = SectionOf(name);
    ini_.Write(section, "State", std::to_string(s.AlarmState));
    ini_.Write(section, "FirstOver", TimeText(s.FirstOverLimit));
    ini_.Write(section, "Warning", TimeText(s.WarningTime));
    ini_.Write(section, "LastAlarm", TimeText(s.LastAlarm));
    for (int k = 0; k < kSilenceKinds; ++k) {
        const SilenceState& r = s.Silence[static_cast<std::size_t>(k)];
        // Files of stations whose silence rules never raised stay as they were.
        if (r == SilenceState{} && !ini_.Read(section, Key(k, "State")))
            continue;
        // Once a rule's keys exist they are rewritten on every Set, so a rule that returns to
        // normal is stored with State=0 rather than keeping its old values.
        ini_.Write(section, Key(k, "State"), std::to_string(r.State));
        ini_.Write(section, Key(k, "Since"), TimeText(r.Since));
        ini_.Write(section, Key(k, "Warning"), TimeText(r.Warning));
        ini_.Write(section, Key(k, "LastAlarm"), TimeText(r.LastAlarm));
        ini_.Write(section, Key(k, "What"), r.What);
    }
}

bool AlertStateFile::Save(const std::string& path, std::string& error) const {
    // Only the in-memory text is written, so calls to Set change nothing on disk until Save.
    return WritePrivateFile(path, ini_.Text(), error);
}

}  // namespace vx
