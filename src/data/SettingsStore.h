// The per-user settings store: typed values grouped in named sections, in
// the manner of a registry key with one sub-key per section.
// Values are integers (32-bit, as registry DWORDs), strings, or binary 8-byte
// doubles. Section and value names are compared without regard to ASCII case
// and keep the spelling of their first write.
//
// FileSettingsStore keeps the values in one human-readable text file:
//
//   # comment
//   [Comm]
//   Vx800Baud:int=9600
//   IP:str=192.0.2.10
//   Depth:bin=3ff8000000000000
//
// "int" values are signed decimal; "str" values are taken verbatim after the
// "=" (no trimming) with the escapes \\ \n \r \t and \xHH; "bin" values are the
// IEEE-754 bit pattern of the double as 16 hex digits, most significant first.
// Names escape ":", "=", "\" and control characters the same way (a leading
// "#", ";", "[" or space and a trailing space too); section names escape "[",
// "]", "\" and control characters. A line written by hand without the type,
// "Name=value", is read as the type the setting has (SettingTypes.h). A line
// that cannot be read is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vx {

enum class SettingKind { Integer, String, Binary };

// One stored value. The alternative held is the registry type.
using SettingValue = std::variant<std::int32_t, std::string, double>;

SettingKind KindOf(const SettingValue& value);

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // The value as stored, with its type; nothing when it does not exist.
    virtual std::optional<SettingValue> Read(std::string_view section,
                                             std::string_view name) const = 0;
    // Creates the section as needed; an existing value changes type freely.
    virtual void Write(std::string_view section, std::string_view name, SettingValue value) = 0;
    // Both report whether there was something to delete.
    virtual bool DeleteValue(std::string_view section, std::string_view name) = 0;
    virtual bool DeleteSection(std::string_view section) = 0;
    // An empty section (a registry key without values); no-op when it exists.
    virtual void CreateSection(std::string_view section) = 0;
    virtual std::vector<std::string> Sections() const = 0;
    virtual std::vector<std::pair<std::string, SettingValue>> Values(
        std::string_view section) const = 0;
    // Makes the writes so far durable; false when that failed.
    virtual bool Flush() = 0;

    void WriteInteger(std::string_view section, std::string_view name, std::int32_t value) {
        Write(section, name, SettingValue(value));
    }
    void WriteString(std::string_view section, std::string_view name, std::string_view value) {
        Write(section, name, SettingValue(std::string(value)));
    }
    void WriteBinary(std::string_view section, std::string_view name, double value) {
        Write(section, name, SettingValue(value));
    }
    // Booleans are integers 1 and 0.
    void WriteBool(std::string_view section, std::string_view name, bool value) {
        WriteInteger(section, name, value ? 1 : 0);
    }

    bool HasSection(std::string_view section) const;
    bool HasValue(std::string_view section, std::string_view name) const {
        return Read(section, name).has_value();
    }

    // The reads of the start-up table, which never fail. A missing value or a
    // value of another type gives the default, with one exception: an integer
    // stored as a string (as the INI import leaves them) is converted, decimal
    // or "$"/"0x" hexadecimal, surrounding blanks allowed. Booleans are
    // integers, non-zero true.
    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view fallback) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view name,
                             std::int32_t fallback) const;
    bool ReadBool(std::string_view section, std::string_view name, bool fallback) const;
};

// A store that lives in memory only (tests, tools), and the value keeping of
// the file store.
class MemorySettingsStore : public SettingsStore {
  public:
    std::optional<SettingValue> Read(std::string_view section,
                                     std::string_view name) const override;
    void Write(std::string_view section, std::string_view name, SettingValue value) override;
    bool DeleteValue(std::string_view section, std::string_view name) override;
    bool DeleteSection(std::string_view section) override;
    void CreateSection(std::string_view section) override;
    std::vector<std::string> Sections() const override;
    std::vector<std::pair<std::string, SettingValue>> Values(
        std::string_view section) const override;
    bool Flush() override { return true; }

  protected:
    struct Section {
        std::string Name;
        std::vector<std::pair<std::string, SettingValue>> Values;
    };
    Section* Find(std::string_view section);
    const Section* Find(std::string_view section) const;
    // Not virtual: the file store's replay must not record changes again.
    Section& Ensure(std::string_view section);
    std::vector<Section> sections_;
};

// The store in one text file (format at the top of this header). Writes are
// kept in memory until Flush(); Flush() merges them into the file as it then
// stands (so a second running instance loses none of its own changes) and
// replaces the file through a temporary file and a rename. The file gets the
// given permissions (owner read/write by default: it may hold a link
// password); missing parent folders are created. A file that does not exist
// yet is written by the first Flush() even without changes. The destructor
// flushes pending writes and ignores a failure.
class FileSettingsStore : public MemorySettingsStore {
  public:
    static constexpr std::filesystem::perms kPrivate =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    static constexpr std::filesystem::perms kShared =
        kPrivate | std::filesystem::perms::group_read | std::filesystem::perms::others_read;

    explicit FileSettingsStore(std::string path, std::filesystem::perms mode = kPrivate);
    ~FileSettingsStore() override;
    FileSettingsStore(const FileSettingsStore&) = delete;
    FileSettingsStore& operator=(const FileSettingsStore&) = delete;

    void Write(std::string_view section, std::string_view name, SettingValue value) override;
    bool DeleteValue(std::string_view section, std::string_view name) override;
    bool DeleteSection(std::string_view section) override;
    void CreateSection(std::string_view section) override;
    bool Flush() override;

    const std::string& Path() const { return path_; }
    // Lines skipped by the last load because they could not be read.
    int SkippedLines() const { return skipped_; }
    // Why the last Flush() failed.
    const std::string& LastError() const { return error_; }
    bool HasPendingChanges() const { return !pending_.empty(); }
    // Forgets the changes not yet flushed (they stay visible in memory).
    void DiscardPendingChanges() { pending_.clear(); }

    // The text the store would write, and the reverse.
    std::string Text() const;
    static MemorySettingsStore Parse(std::string_view text, int* skippedLines = nullptr);

  private:
    struct Change {
        enum class Op { Write, DeleteValue, DeleteSection, CreateSection } Kind;
        std::string Section, Name;
        SettingValue Value;
    };
    void Apply(const Change& c);

    std::string path_;
    std::filesystem::perms mode_;
    std::vector<Change> pending_;
    int skipped_ = 0;
    std::string error_;
};

// Where the settings live. The user file follows the XDG rules:
// $XDG_CONFIG_HOME (when set and absolute) or ~/.config, then QXP/VxInstr.conf.
std::string DefaultUserSettingsPath();
// The same from given environment values (empty: not set).
std::string UserSettingsPathFor(std::string_view xdgConfigHome, std::string_view home);
// The machine-wide switches: QXP/VxInstr.conf in the first folder of
// $XDG_CONFIG_DIRS that has it (default /etc/xdg; SettingsOrigin.h).
std::string MachineSettingsPath();
// The INI files a first start imports, first existing one wins:
// <user config folder>/QXP/VxInstr.ini, then QXP/VxInstr.ini in each folder
// of $XDG_CONFIG_DIRS.
std::vector<std::string> DefaultIniImportCandidates();

struct OpenedUserSettings {
    std::unique_ptr<FileSettingsStore> Store;
    bool FirstStart = false;   // the store file did not exist
    std::string ImportedFrom;  // the INI file imported, empty when none
    bool Created = false;      // the first start wrote the store file
};

// Opens the per-user store. When its file does not exist (a first start), the
// first existing file of importCandidates is read as an INI file and every
// value of every section is copied, as a string, under the same section and
// name (the first of duplicate names wins, a value in matching quotes loses
// them, as the private-profile rules read it); then the store file is written.
OpenedUserSettings OpenUserSettings(const std::string& path,
                                    const std::vector<std::string>& importCandidates);

// Machine-wide switches. They sit outside the program's own sections, in the
// section named by kCompanySection, in the machine file; FastPC may also be
// set per user in the same section of the user store, which then wins.
inline constexpr std::string_view kCompanySection = "QXP";

struct MachineSwitches {
    bool AutoDownloadDebug = false;
    bool FastPC = false;
};

// machine may be null (no machine file, or one that cannot be read).
MachineSwitches ReadMachineSwitches(const SettingsStore& user, const SettingsStore* machine);
// Opens the machine file for reading; nothing when it does not exist.
std::unique_ptr<FileSettingsStore> OpenMachineSettings(const std::string& path);
// Sets one switch in the machine file (readable by everyone). Needs the
// right to write there: false with the reason in *error otherwise.
bool WriteMachineSwitch(const std::string& path, std::string_view name, bool on,
                        std::string* error = nullptr);

}  // namespace vx
