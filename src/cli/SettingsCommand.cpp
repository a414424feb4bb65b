#include "cli/SettingsCommand.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>

#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "data/SettingsStore.h"
#include "data/SettingsRegistry.h"
#include "link/CommParams.h"

namespace vx::cli {

namespace {

constexpr const char* kHelp =
    "usage: vx800 settings list [--all] [--file STORE]\n"
    "       vx800 settings get KEY [--file STORE]\n"
    "       vx800 settings set KEY VALUE [--type int|bool|string|float] [--file STORE]\n"
    "       vx800 settings unset KEY [--file STORE]\n"
    "Reads and changes the settings of the desktop program vx800w, for example to set up\n"
    "the instrument port of a machine without a display. KEY is SECTION/NAME as the\n"
    "settings know it (case does not matter), for example:\n"
    "  Comm/Port          the instrument's serial port number N (\"Com\"N)\n"
    "  Comm/Vx800Baud     its speed; Comm/Vx800Parity \"e\" or \"n\"\n"
    "  Comm/UseIP         1: a network converter at Comm/IP, port Comm/TCPPort\n"
    "  PortBindings/ComN  the device of port number N, e.g. /dev/pts/3 (any device path)\n"
    "  AuxComm/Port       the auxiliary port (sonar output, GPS input); 0 disabled\n"
    "list    every stored value as SECTION/NAME=VALUE (control characters escaped as\n"
    "        \\r \\n \\t \\\\ \\xHH, a password hidden); --all adds the settings not\n"
    "        stored, with their defaults, marked \"(default)\"\n"
    "get     the value as it is stored; a setting not stored gives its default\n"
    "set     stores VALUE with the type the setting has (integers take true/false,\n"
    "        yes/no and on/off too); --type names it for a setting the program does not\n"
    "        know. Comm/Password is kept only while Comm/SavePW is 1; turning SavePW off\n"
    "        empties a stored password.\n"
    "unset   removes the value; the program then uses its default\n"
    "--file STORE  another settings file (default: the user's own,\n"
    "              $XDG_CONFIG_HOME/QXP/VxInstr.conf or ~/.config/QXP/VxInstr.conf)\n"
    "The store is written with the permissions 0600 (it may hold a password).\n";

constexpr const char* kListHelp =
    "usage: vx800 settings list [--all] [--file STORE]\n"
    "Prints every stored value as SECTION/NAME=VALUE; --all adds the settings that are not\n"
    "stored, with their defaults, marked \"(default)\". See vx800 settings --help.\n";
constexpr const char* kGetHelp =
    "usage: vx800 settings get KEY [--file STORE]\n"
    "Prints the value of KEY (SECTION/NAME), or its default when it is not stored.\n"
    "See vx800 settings --help.\n";
constexpr const char* kSetHelp =
    "usage: vx800 settings set KEY VALUE [--type int|bool|string|float] [--file STORE]\n"
    "Stores VALUE under KEY (SECTION/NAME) with the type the setting has.\n"
    "See vx800 settings --help.\n";
constexpr const char* kUnsetHelp =
    "usage: vx800 settings unset KEY [--file STORE]\n"
    "Removes the value of KEY (SECTION/NAME); the program then uses its default.\n";

struct Key {
    std::string Section, Name;
    std::string Text() const { return Section + "/" + Name; }
};

std::optional<Key> ParseKey(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
        return std::nullopt;
    return Key{text.substr(0, slash), text.substr(slash + 1)};
}

bool Same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Every setting the programs read, with its default and stored type.
MemorySettingsStore Defaults() {
    MemorySettingsStore d;
    WriteAllSettings(AppSettings{}, d);
    d.WriteBool(kCompanySection, "FastPC", false);
    return d;
}

std::string NumberText(double v) {
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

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

// The settings that hold a number as text (so that it does not depend on a
// decimal separator).
bool FloatAsText(const Key& k) {
    if (Same(k.Section, "Margins") || Same(k.Section, "VX800StdTemp"))
        return true;
    if (Same(k.Section, "VX800StdDepthSect"))
        return k.Name.size() > 4 && Same(k.Name.substr(0, 4), "Intv");
    return Same(k.Section, "Options") &&
           (Same(k.Name, "MinDybdeForslag") || Same(k.Name, "CalcBarPressHg") ||
            Same(k.Name, "CalcSal"));
}

bool IsPassword(const Key& k) {
    return Same(k.Section, "Comm") && Same(k.Name, "Password");
}

// A plain decimal integer.
std::optional<std::int32_t> IntegerText(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// An integer, or a yes/no word for 1/0.
std::optional<std::int32_t> IntegerValue(std::string_view text) {
    static constexpr std::array<std::string_view, 4> kOn = {"true", "yes", "on", "y"};
    static constexpr std::array<std::string_view, 4> kOff = {"false", "no", "off", "n"};
    for (const auto w : kOn)
        if (Same(text, w))
            return 1;
    for (const auto w : kOff)
        if (Same(text, w))
            return 0;
    return IntegerText(text);
}

// The store's file: read as it is, or nothing yet.
std::unique_ptr<SettingsStore> OpenForReading(const std::string& path) {
    if (!FileExists(path))
        return std::make_unique<MemorySettingsStore>();
    return std::make_unique<FileSettingsStore>(path);
}

struct Args {
    std::vector<std::string> Words;
    std::string File;
    std::string Type;
    bool All = false;
    bool Help = false;
    std::string Error;
};

Args Parse(const std::vector<std::string>& args) {
    Args a;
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
        else if (w.size() > 1 && w[0] == '-' && w[1] == '-' && a.Error.empty())
            a.Error = "unknown option " + w;
        else
            a.Words.push_back(w);
    }
    return a;
}

int Usage(std::FILE* err, const std::string& why, const char* help) {
    std::fprintf(err, "vx800 settings: %s\n%s", why.c_str(), help);
    return 2;
}

int List(const SettingsStore& store, bool all, std::FILE* out) {
    const MemorySettingsStore defaults = Defaults();
    const auto line = [&](const Key& k, const SettingValue& v, bool isDefault) {
        std::string value = Escaped(Raw(v));
        if (IsPassword(k) && !value.empty() && !isDefault)
            value = "(hidden)";
        std::fprintf(out, "%s=%s%s\n", k.Text().c_str(), value.c_str(),
                     isDefault ? " (default)" : "");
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

int Get(const SettingsStore& store, const Key& k, std::FILE* out, std::FILE* err) {
    std::optional<SettingValue> v = store.Read(k.Section, k.Name);
    if (!v)
        v = Defaults().Read(k.Section, k.Name);
    if (!v) {
        std::fprintf(err, "vx800 settings: %s is not set, and the program knows no default\n",
                     k.Text().c_str());
        return 1;
    }
    std::fprintf(out, "%s\n", Raw(*v).c_str());
    return 0;
}

int Set(SettingsStore& store, const Key& k, const std::string& text, const std::string& type,
        std::FILE* err) {
    std::optional<SettingValue> current = store.Read(k.Section, k.Name);
    if (!current)
        current = Defaults().Read(k.Section, k.Name);
    std::string kind = type;
    if (kind.empty() && FloatAsText(k))
        kind = "float";
    if (kind.empty())
        kind = !current                                   ? (IntegerText(text) ? "int" : "string")
               : KindOf(*current) == SettingKind::Integer ? "int"
               : KindOf(*current) == SettingKind::Binary  ? "binary"
                                                          : "string";
    SettingValue value;
    if (kind == "int" || kind == "bool") {
        const auto n = IntegerValue(text);
        if (!n || (kind == "bool" && *n != 0 && *n != 1)) {
            std::fprintf(err, "vx800 settings: %s takes %s, not \"%s\"\n", k.Text().c_str(),
                         kind == "bool" ? "true or false" : "an integer", text.c_str());
            return 1;
        }
        value = *n;
    } else if (kind == "float" || kind == "binary") {
        const auto x = ParseDecimalText(NormaliseDecimalSeparator(text));
        if (!x) {
            std::fprintf(err, "vx800 settings: %s takes a number, not \"%s\"\n", k.Text().c_str(),
                         text.c_str());
            return 1;
        }
        // Floats are kept as text, as the program stores them.
        value = kind == "binary" ? SettingValue(*x) : SettingValue(NumberText(*x));
    } else if (kind == "string") {
        value = text;
    } else {
        std::fprintf(err, "vx800 settings: unknown type %s (int, bool, string or float)\n",
                     type.c_str());
        return 2;
    }
    if (IsPassword(k) && !text.empty() && !store.ReadBool("Comm", "SavePW", false)) {
        std::fprintf(err,
                     "vx800 settings: the password is kept only when it is to be saved: "
                     "set Comm/SavePW to 1 first\n");
        return 1;
    }
    store.Write(k.Section, k.Name, std::move(value));
    DropUnsavedPassword(store);
    return 0;
}

}  // namespace

const char* SettingsHelp() {
    return kHelp;
}

int RunSettings(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    const Args a = Parse(args);
    const std::string command = a.Words.empty() ? std::string() : a.Words[0];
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
    const std::size_t wanted = command == "list" ? 1 : command == "set" ? 3 : 2;
    if (help == kHelp)
        return Usage(err, "unknown subcommand " + command, kHelp);
    if (a.Words.size() != wanted)
        return Usage(err, "wrong number of arguments", help);
    if ((!a.Type.empty() && command != "set") || (a.All && command != "list"))
        return Usage(err, "option not for " + command, help);

    const std::string path = a.File.empty() ? DefaultUserSettingsPath() : a.File;
    std::optional<Key> key;
    if (command != "list") {
        key = ParseKey(a.Words[1]);
        if (!key)
            return Usage(err, "KEY is SECTION/NAME, not " + a.Words[1], help);
    }
    if (command == "list" || command == "get") {
        const std::unique_ptr<SettingsStore> store = OpenForReading(path);
        return command == "list" ? List(*store, a.All, out) : Get(*store, *key, out, err);
    }

    OpenedUserSettings opened = OpenUserSettings(
        path, a.File.empty() ? DefaultIniImportCandidates() : std::vector<std::string>{});
    FileSettingsStore& store = *opened.Store;
    int result = 0;
    if (command == "set")
        result = Set(store, *key, a.Words[2], a.Type, err);
    else
        store.DeleteValue(key->Section, key->Name);
    if (result != 0) {
        store.DiscardPendingChanges();
        return result;
    }
    if (!store.Flush()) {
        std::fprintf(err, "vx800 settings: %s\n", store.LastError().c_str());
        store.DiscardPendingChanges();
        return 1;
    }
    return 0;
}

}  // namespace vx::cli
