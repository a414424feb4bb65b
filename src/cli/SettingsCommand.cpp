/*
 * Runs vx800 settings list, get, set and unset on the settings stores. RunSettings parses the
 * words and options, picks the help for the subcommand, and checks the argument count and which
 * options fit which subcommand before touching any file. get reads through the source files
 * SourcesFor gives and falls back to the defaults Defaults builds. set and unset open one file,
 * change it in memory and write it with Flush, dropping the pending change on any failure.
 * ValueFor decides the type a new value is stored in and checks its range.
 */
#include "cli/SettingsCommand.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>

#include "alerts/AlertConfig.h"
#include "alerts/AlertStorage.h"
#include "cli/Choices.h"
#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "data/SettingTypes.h"
#include "data/SettingsOrigin.h"
#include "data/SettingsStore.h"
#include "link/CommParams.h"

namespace vx::cli {

namespace {

// The general help, also shown when the subcommand is missing or unknown.
constexpr const char* kHelp =
    "usage: vx800 settings list [--all] [--file STORE]\n"
    "       vx800 settings get KEY [--show-origin] [--file STORE]\n"
    "       vx800 settings set KEY VALUE [--force] [--type int|bool|string|float] [--file STORE]\n"
    "       vx800 settings unset KEY [--file STORE]\n"
    "Reads and changes the settings of the desktop program vx800w and of the station\n"
    "monitoring, for example to set up the instrument port or the alerts of a machine\n"
    "without a display. KEY is SECTION/NAME as the settings know it (case does not\n"
    "matter), for example:\n"
    "  Comm/Port          the instrument's serial port number N (\"Com\"N)\n"
    "  Comm/Vx800Baud     its speed; Comm/Vx800Parity \"e\" or \"n\"\n"
    "  Comm/UseIP         1: a network converter at Comm/IP, port Comm/TCPPort\n"
    "  PortBindings/ComN  the device of port number N, e.g. /dev/pts/3 (any device path)\n"
    "  AuxComm/Port       the auxiliary port (sonar output, GPS input); 0 disabled\n"
    "  AlertParameters/MaxT  the alert limit of turbidity (see list --all)\n"
    "list    every stored value as SECTION/NAME=VALUE (control characters escaped as\n"
    "        \\r \\n \\t \\\\ \\xHH, a password hidden); --all adds the type of each\n"
    "        setting and the settings not stored, with their defaults, marked \"default\"\n"
    "get     the value the programs use; a setting not stored gives its default.\n"
    "        --show-origin puts the file it comes from before it (\"file:PATH\" or\n"
    "        \"default\", then a tab)\n"
    "set     stores VALUE in the type the setting has (int, bool, string or float;\n"
    "        booleans take true/false, yes/no and on/off too) and refuses a value of\n"
    "        another type or outside the setting's range, and a KEY the programs do not\n"
    "        know (naming the nearest one). --force stores an unknown KEY or a value\n"
    "        outside the range anyway; --type names the type of an unknown KEY.\n"
    "        Comm/Password is kept only while Comm/SavePW is 1; turning SavePW off\n"
    "        empties a stored password.\n"
    "unset   removes the value; the programs then use its default\n"
    "--file STORE  another settings file. The default is the user's own,\n"
    "              $XDG_CONFIG_HOME/QXP/VxInstr.conf or ~/.config/QXP/VxInstr.conf; for\n"
    "              root the alert settings (AlertParameters/...) are those of the\n"
    "              machine-wide QXP/VxAlerts.conf (in $XDG_CONFIG_DIRS, default\n"
    "              /etc/xdg) once root has saved them there, and get, set and unset\n"
    "              work on that file then. QXP/AutoDownloadDebug is read from the\n"
    "              machine-wide QXP/VxInstr.conf, QXP/FastPC from there when the user's\n"
    "              file has none.\n"
    "The files are written with the permissions 0600 (they may hold a password or a\n"
    "SIM PIN).\n";

// The help of one subcommand, picked by RunSettings from the first word for --help and for usage
// errors.
constexpr const char* kListHelp =
    "usage: vx800 settings list [--all] [--file STORE]\n"
    "Prints every stored value as SECTION/NAME=VALUE; --all adds the type of each setting\n"
    "and the settings that are not stored, with their defaults, marked \"default\".\n"
    "See vx800 settings --help.\n";
constexpr const char* kGetHelp =
    "usage: vx800 settings get KEY [--show-origin] [--file STORE]\n"
    "Prints the value of KEY (SECTION/NAME), or its default when it is not stored;\n"
    "--show-origin first names the file it comes from. See vx800 settings --help.\n";
constexpr const char* kSetHelp =
    "usage: vx800 settings set KEY VALUE [--force] [--type int|bool|string|float] [--file STORE]\n"
    "Stores VALUE under KEY (SECTION/NAME) in the type the setting has; refuses an unknown\n"
    "KEY or a value outside the setting's range unless --force. See vx800 settings --help.\n";
constexpr const char* kUnsetHelp =
    "usage: vx800 settings unset KEY [--file STORE]\n"
    "Removes the value of KEY (SECTION/NAME); the program then uses its default.\n";

// A KEY split at its first slash; Text joins it back together.
struct Key {
    std::string Section, Name;
    std::string Text() const { return Section + "/" + Name; }
};

// Both sides must be non-empty: "Comm/Port" splits into Comm and Port, while "Comm/" and "/Port"
// are refused. Any further slashes stay in the name.
std::optional<Key> ParseKey(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
        return std::nullopt;
    return Key{text.substr(0, slash), text.substr(slash + 1)};
}

bool IsAlertKey(const Key& k) {
    return SameChoice(k.Section, kAlertSection);
}

// Every setting the programs read, with its default and stored type.
MemorySettingsStore Defaults() {
    // Built again on each call by writing a default AppSettings and AlertConfig into a memory
    // store.
    MemorySettingsStore d;
    WriteAllSettings(AppSettings{}, d);
    WriteAlertConfig(d, AlertConfig{});
    d.DeleteValue(kAlertSection, "Admin");  // written with the settings, not read
    // Added here so that list --all and get show these two with a default.
    d.WriteBool(kCompanySection, "FastPC", false);
    d.WriteBool(kCompanySection, "AutoDownloadDebug", false);
    return d;
}

// The shortest text that reads back as the same double, so 0.5 gives "0.5". Gives "0" if to_chars
// fails.
std::string NumberText(double v) {
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

// The value as text, chosen by the kind the value holds rather than by the setting's declared
// type.
std::string Raw(const SettingValue& v) {
    switch (KindOf(v)) {
        case SettingKind::Integer:
            return std::to_string(std::get<std::int32_t>(v));
        case SettingKind::String:
            return std::get<std::string>(v);
        case SettingKind::Binary:
            return NumberText(std::get<double>(v));
    }
    return {};
}

// Makes control characters visible in list output: a tab becomes \t, a backslash \\, byte 0x01
// \x01 and DEL \x7F, so each value stays on one line.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else
            out += c;
    }
    return out;
}

bool IsPassword(const Key& k) {
    return SameChoice(k.Section, "Comm") && SameChoice(k.Name, "Password");
}

// A plain decimal integer.
bool LooksInteger(std::string_view text) {
    // One leading sign is stripped before from_chars. The rest must be non-empty and parse
    // completely into an int32: "+12" passes, while "-", "1.5" and "3000000000" (out of range) do
    // not.
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The parsed command line: Words holds the subcommand and its positional arguments, Error the
// first unknown option.
struct Args {
    std::vector<std::string> Words;
    std::string File;
    std::string Type;
    bool All = false, Force = false, ShowOrigin = false, Help = false;
    std::string Error;
};

Args Parse(const std::vector<std::string>& args) {
    Args a;
    // Options may appear anywhere. --file or --type as the last word has no value and falls
    // through to Words. A single-dash word other than -h, such as a negative VALUE, is a word;
    // only "--" words count as options. After the first unknown option, later ones become words.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        const bool hasValue = i + 1 < args.size();
        if (w == "--help" || w == "-h")
            a.Help = true;
        else if (w == "--file" && hasValue)
            a.File = args[++i];
        else if (w == "--type" && hasValue)
            a.Type = args[++i];
        else if (w == "--all")
            a.All = true;
        else if (w == "--force")
            a.Force = true;
        else if (w == "--show-origin")
            a.ShowOrigin = true;
        else if (w.size() > 1 && w[0] == '-' && w[1] == '-' && a.Error.empty())
            a.Error = "unknown option " + w;
        else
            a.Words.push_back(w);
    }
    return a;
}

// Exit status 2, with the reason printed before the subcommand's help.
int Usage(std::FILE* err, const std::string& why, const char* help) {
    std::fprintf(err, "vx800 settings: %s\n%s", why.c_str(), help);
    return 2;
}

// " (did you mean Comm/Vx800Baud?)", or nothing.
std::string Suggestion(const Key& k) {
    const std::string nearest = NearestSettingKey(k.Section, k.Name);
    return nearest.empty() ? std::string() : " (did you mean " + nearest + "?)";
}

// The file `get`, `set` and `unset` work on when no --file is given.
std::string DefaultFileFor(const Key& k) {
    // Alert keys go to the alert settings file of DefaultAlertPlace; every other key goes to the
    // user's file.
    return IsAlertKey(k) ? AlertSettingsPath(DefaultAlertPlace()) : DefaultUserSettingsPath();
}

// The files a value is read from, first holding one wins.
std::vector<std::string> SourcesFor(const Key& k, const std::string& file) {
    // An explicit --file is the only source. Otherwise an alert key has its one alert file, and
    // any other key has the chain SettingSources builds from the user and machine-wide files.
    if (!file.empty())
        return {file};
    if (IsAlertKey(k))
        return {AlertSettingsPath(DefaultAlertPlace())};
    return SettingSources(k.Section, k.Name, DefaultUserSettingsPath(), MachineSettingsPath());
}

// Stored values come first, section by section in the store's order. With --all, every default the
// store does not hold follows. A stored non-empty password shows as (hidden), but a default
// password is shown as it is.
int List(const SettingsStore& store, bool all, std::FILE* out) {
    const MemorySettingsStore defaults = Defaults();
    const auto line = [&](const Key& k, const SettingValue& v, bool isDefault) {
        std::string value = Escaped(Raw(v));
        if (IsPassword(k) && !value.empty() && !isDefault)
            value = "(hidden)";
        std::string note;
        if (all) {
            // With --all, each line ends with the setting's description, or "not a known setting"
            // for a stored key the programs do not know.
            const SettingInfo* setting = FindSetting(k.Section, k.Name);
            note = " (" + (setting ? setting->Describe() : std::string("not a known setting")) +
                   (isDefault ? ", default)" : ")");
        }
        std::fprintf(out, "%s=%s%s\n", k.Text().c_str(), value.c_str(), note.c_str());
    };
    for (const std::string& section : store.Sections())
        for (const auto& [name, value] : store.Values(section))
            line({section, name}, value, false);
    if (all)
        for (const std::string& section : defaults.Sections())
            for (const auto& [name, value] : defaults.Values(section))
                if (!store.HasValue(section, name))
                    line({section, name}, value, true);
    return 0;
}

// The first source that holds the key wins. If none does, the built-in default is used and the
// origin is printed as "default". Exit 1 when neither exists, with the nearest known key
// suggested. The value is printed raw, not escaped as list does it.
int Get(const Key& k, const std::string& file, bool showOrigin, std::FILE* out, std::FILE* err) {
    SettingOrigin found = ReadSettingFrom(SourcesFor(k, file), k.Section, k.Name);
    if (!found.Value)
        found.Value = Defaults().Read(k.Section, k.Name);
    if (!found.Value) {
        std::fprintf(err, "vx800 settings: %s is not set, and the program knows no default%s\n",
                     k.Text().c_str(), Suggestion(k).c_str());
        return 1;
    }
    if (showOrigin)
        std::fprintf(out, "%s\t", found.Path.empty() ? "default" : ("file:" + found.Path).c_str());
    std::fprintf(out, "%s\n", Raw(*found.Value).c_str());
    return 0;
}

// The value to store for `text`, or an exit status with the reason told.
std::optional<SettingValue> ValueFor(const SettingsStore& store, const Key& k,
                                     const std::string& text, const Args& a, int& status,
                                     std::FILE* err) {
    // Starts at 1, so every refusal below except a bad --type gives exit 1; only success sets 0.
    status = 1;
    const std::optional<SettingType> typeNamed = TypeOfWord(a.Type);
    const bool named = typeNamed.has_value();
    const SettingType namedType = typeNamed.value_or(SettingType::Text);
    if (!a.Type.empty() && !named) {
        std::fprintf(err, "vx800 settings: unknown type %s (int, bool, string or float)\n",
                     a.Type.c_str());
        status = 2;
        return std::nullopt;
    }
    SettingInfo setting;
    // A known setting brings its own type and range. An unknown key needs --force and then takes
    // the --type given, or Integer when the text looks like one, else Text. So "--force X/Y 12"
    // stores an integer and "--force X/Y 1.5" stores text.
    if (const SettingInfo* known = FindSetting(k.Section, k.Name)) {
        setting = *known;
        // --type on a known setting must name its own type, compared by word.
        if (named && TypeWord(namedType) != TypeWord(setting.Type)) {
            std::fprintf(err, "vx800 settings: %s is a setting of type %s, not %s\n",
                         k.Text().c_str(), std::string(TypeWord(setting.Type)).c_str(),
                         a.Type.c_str());
            return std::nullopt;
        }
        // A number goes in the form the file already keeps it in.
        if (setting.Type == SettingType::Float || setting.Type == SettingType::FloatText)
            if (const auto stored = store.Read(k.Section, k.Name))
                setting.Type = KindOf(*stored) == SettingKind::Binary   ? SettingType::Float
                               : KindOf(*stored) == SettingKind::String ? SettingType::FloatText
                                                                        : setting.Type;
    } else if (!a.Force) {
        std::fprintf(err,
                     "vx800 settings: %s is not a setting the programs know%s; --force stores it "
                     "anyway\n",
                     k.Text().c_str(), Suggestion(k).c_str());
        return std::nullopt;
    } else {
        setting.Type = named                ? namedType
                       : LooksInteger(text) ? SettingType::Integer
                                            : SettingType::Text;
    }
    // The range is checked only without --force. On failure the text is parsed again without the
    // range check, to tell whether --force would store it.
    SettingParse r = ParseSettingValue(setting, text, !a.Force);
    if (!r.Value) {
        std::fprintf(
            err, "vx800 settings: %s takes %s, not \"%s\"%s\n", k.Text().c_str(), r.Why.c_str(),
            text.c_str(),
            ParseSettingValue(setting, text, false).Value ? "; --force stores it anyway" : "");
        return std::nullopt;
    }
    status = 0;
    return std::move(r.Value);
}

// The value is checked first. A non-empty Comm/Password is then refused unless Comm/SavePW is
// already true in this store, so SavePW must be set by an earlier run. An empty password is always
// accepted.
int Set(SettingsStore& store, const Key& k, const std::string& text, const Args& a,
        std::FILE* err) {
    int status = 0;
    std::optional<SettingValue> value = ValueFor(store, k, text, a, status, err);
    if (!value)
        return status;
    if (IsPassword(k) && !text.empty() && !store.ReadBool("Comm", "SavePW", false)) {
        std::fprintf(err,
                     "vx800 settings: the password is kept only when it is to be saved: "
                     "set Comm/SavePW to 1 first\n");
        return 1;
    }
    store.Write(k.Section, k.Name, std::move(*value));
    // Called after every write, whatever the key.
    DropUnsavedPassword(store);
    return 0;
}

}  // namespace

const char* SettingsHelp() {
    return kHelp;
}

// Exit status 0 done, 1 a value refused or a file not written, 2 a bad command line.
int RunSettings(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    const Args a = Parse(args);
    const std::string command = a.Words.empty() ? std::string() : a.Words[0];
    // The help follows the first word even before that word is checked. So --help prints it and
    // exits 0 even when other arguments are wrong.
    const char* help = command == "list"    ? kListHelp
                       : command == "get"   ? kGetHelp
                       : command == "set"   ? kSetHelp
                       : command == "unset" ? kUnsetHelp
                                            : kHelp;
    if (a.Help) {
        std::fputs(help, out);
        return 0;
    }
    if (!a.Error.empty())
        return Usage(err, a.Error, help);
    if (command.empty())
        return Usage(err, "list, get, set or unset?", kHelp);
    // The count includes the subcommand: list alone, get KEY and unset KEY, set KEY VALUE. An
    // unknown subcommand is reported before its count is checked.
    const std::size_t wanted = command == "list" ? 1 : command == "set" ? 3 : 2;
    if (help == kHelp)
        return Usage(err, "unknown subcommand " + command, kHelp);
    if (a.Words.size() != wanted)
        return Usage(err, "wrong number of arguments", help);
    // Each of these options belongs to one subcommand only; --file is accepted by all of them.
    if ((!a.Type.empty() && command != "set") || (a.Force && command != "set") ||
        (a.All && command != "list") || (a.ShowOrigin && command != "get"))
        return Usage(err, "option not for " + command, help);

    if (command == "list") {
        const std::string path = a.File.empty() ? DefaultUserSettingsPath() : a.File;
        // A missing file lists as an empty store, so --all still shows every default.
        if (!FileExists(path))
            return List(MemorySettingsStore(), a.All, out);
        return List(FileSettingsStore(path), a.All, out);
    }
    const std::optional<Key> key = ParseKey(a.Words[1]);
    if (!key)
        return Usage(err, "KEY is SECTION/NAME, not " + a.Words[1], help);
    if (command == "get")
        return Get(*key, a.File, a.ShowOrigin, out, err);

    const std::string path = a.File.empty() ? DefaultFileFor(*key) : a.File;
    // Only the default user file is opened with the import candidates. An explicit --file or the
    // alert file is opened as it is.
    const bool userFile = a.File.empty() && path == DefaultUserSettingsPath();
    OpenedUserSettings opened = OpenUserSettings(
        path, userFile ? DefaultIniImportCandidates() : std::vector<std::string>{});
    FileSettingsStore& store = *opened.Store;
    int result = 0;
    // unset removes the value without checking the key against the known settings. A key that was
    // not stored still gives exit 0 once the file is flushed.
    if (command == "set")
        result = Set(store, *key, a.Words[2], a, err);
    else
        store.DeleteValue(key->Section, key->Name);
    // A refused value or a failed write drops the pending change, so the file on disk is left as
    // it was.
    if (result != 0) {
        store.DiscardPendingChanges();
        return result;
    }
    if (!store.Flush()) {
        std::fprintf(err, "vx800 settings: %s\n", store.LastError().c_str());
        store.DiscardPendingChanges();
        return 1;
    }
    // Without --file, a path other than the user's file can only be the alert file, and that is
    // reported.
    if (a.File.empty() && !userFile)
        std::fprintf(err, "vx800 settings: %s is kept in the machine-wide alert settings %s\n",
                     key->Text().c_str(), path.c_str());
    const std::vector<std::string> sources = SourcesFor(*key, a.File);
    // Warns when the file just written is not among the files the programs read this key from, and
    // names the first of those, for instance for a key read only from the machine-wide file.
    if (std::find(sources.begin(), sources.end(), path) == sources.end())
        std::fprintf(err, "vx800 settings: note: the programs read %s from %s\n",
                     key->Text().c_str(), sources.front().c_str());
    return 0;
}

}  // namespace vx::cli
