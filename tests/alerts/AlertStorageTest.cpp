// Where the alert settings are kept: the user's settings file, the
// administrator's private machine-wide file (never a copy made by reading),
// the types they are stored in, and how the messages name the channels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>

#include "alerts/AlertStorage.h"
#include "data/SettingTypes.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Makes a fresh, uniquely named directory under the system temp path (mkdtemp fills in the XXXXXX
// in place) and removes it with all its contents on destruction. operator/ joins a name with a
// slash and returns a plain string, so the paths can be compared with the strings the code under
// test returns.
class Folder {
  public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "alertstoreXXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

TEST(AlertStorage, AUserWritesTheirOwnFileAndReadsItBack) {
    const Folder dir;
    // The third field false makes this an ordinary user, whose settings go to the first path.
    const AlertPlace place{dir / "user.conf", dir / "machine.conf", false};
    EXPECT_EQ(LoadAlertConfig(place).Rules.WarnMinutes, 10);  // no file yet: defaults
    AlertConfig c;
    c.Rules.WarnMinutes = 3;
    c.SmsNumbers = "4791234567";
    std::string error;
    ASSERT_TRUE(SaveAlertConfig(place, c, error)) << error;
    EXPECT_FALSE(fs::exists(dir / "machine.conf"));
    const FileSettingsStore user(dir / "user.conf");
    // The stored key is spelled "WarmMinutes", and the test reads that exact key.
    EXPECT_EQ(user.ReadInteger(kAlertSection, "WarmMinutes", 0), 3);
    // The default of 7 would show if the key were missing; a user's file stores Admin as 0.
    EXPECT_EQ(user.ReadInteger(kAlertSection, "Admin", 7), 0);
    EXPECT_EQ(LoadAlertConfig(place).SmsNumbers, "4791234567");
}

TEST(AlertStorage, TheAdministratorReadsTheUsersSettingsWithoutCopyingThem) {
    const Folder dir;
    AlertConfig c;
    c.MailServer = "mail.example.org";
    c.SmsPin = "1234";
    std::string error;
    ASSERT_TRUE(SaveAlertConfig({dir / "user.conf", dir / "machine.conf", false}, c, error));
    const AlertPlace admin{dir / "user.conf", dir / "machine.conf", true};
    // An administrator who has no machine-wide file yet is pointed at the user's file.
    EXPECT_EQ(AlertSettingsPath(admin), dir / "user.conf");
    EXPECT_EQ(LoadAlertConfig(admin).MailServer, "mail.example.org");
    EXPECT_FALSE(fs::exists(dir / "machine.conf")) << "reading copies nothing";
    // A later edit of the user's file counts.
    c.MailServer = "other.example.org";
    ASSERT_TRUE(SaveAlertConfig({dir / "user.conf", dir / "machine.conf", false}, c, error));
    // Nothing was copied at the earlier load, so the administrator's load follows the user's later
    // save.
    EXPECT_EQ(LoadAlertConfig(admin).MailServer, "other.example.org");
}

TEST(AlertStorage, TheAdministratorsOwnMachineWideSettingsArePrivate) {
    const Folder dir;
    // Neither etc nor etc/QXP exists yet, so saving has to create the folders.
    const AlertPlace admin{dir / "user.conf", dir / "etc/QXP/VxAlerts.conf", true};
    AlertConfig c;
    c.SmsPin = "1234";
    c.Rules.Max[0] = 2.5;
    std::string error;
    ASSERT_TRUE(SaveAlertConfig(admin, c, error)) << error;
    EXPECT_FALSE(fs::exists(dir / "user.conf"));
    // Owner read and write only: the SIM PIN is nobody else's business.
    EXPECT_EQ(fs::status(admin.MachinePath).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Once the machine-wide file exists, it is the administrator's settings path.
    EXPECT_EQ(AlertSettingsPath(admin), admin.MachinePath);
    EXPECT_EQ(LoadAlertConfig(admin).Rules.Max[0], 2.5);
    const FileSettingsStore machine(admin.MachinePath);
    // Admin = 1 marks the machine-wide file as written by the administrator.
    EXPECT_EQ(machine.ReadInteger(kAlertSection, "Admin", 0), 1);
    // Other users keep their own.
    EXPECT_EQ(AlertSettingsPath({dir / "user.conf", admin.MachinePath, false}), dir / "user.conf");
}

TEST(AlertStorage, MachineWideAlertSettingsFollowXdgConfigDirs) {
    const Folder dir;
    const char* before = std::getenv("XDG_CONFIG_DIRS");
    const std::string saved = before ? before : "";
    ::setenv("XDG_CONFIG_DIRS", (dir / "site:" + dir / "etc").c_str(), 1);
    EXPECT_EQ(MachineAlertSettingsPath(), dir / "site/QXP/VxAlerts.conf");
    fs::create_directories(dir / "etc/QXP");
    std::FILE* f = std::fopen((dir / "etc/QXP/VxAlerts.conf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(MachineAlertSettingsPath(), dir / "etc/QXP/VxAlerts.conf");
    EXPECT_EQ(DefaultAlertPlace().MachinePath, dir / "etc/QXP/VxAlerts.conf");
    if (before)
        ::setenv("XDG_CONFIG_DIRS", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_DIRS");
}

TEST(AlertStorage, LimitsWrittenAsTextAreRead) {
    // As the INI import and hand edits leave them.
    MemorySettingsStore s;
    s.WriteString(kAlertSection, "MaxT", "1.2");
    // A comma is read as a decimal point, so "55,5" gives 55.5.
    s.WriteString(kAlertSection, "MinO2", "55,5");
    s.WriteInteger(kAlertSection, "MaxF", 70);
    s.WriteString(kAlertSection, "MaxDiffT", "high");
    const AlertConfig c = ReadAlertConfig(s);
    EXPECT_EQ(c.Rules.Max[0], 1.2);
    EXPECT_EQ(c.Rules.Min[2], 55.5);
    EXPECT_EQ(c.Rules.Max[1], 70);
    EXPECT_EQ(c.Rules.MaxDiff[0], 1) << "not a number: the default";
}

TEST(AlertStorage, EveryAlertSettingIsKnownInTheTypeItIsStoredIn) {
    MemorySettingsStore written;
    WriteAlertConfig(written, AlertConfig{});
    // Checks that the loop below covers a full set of settings and not an empty section.
    ASSERT_GT(written.Values(kAlertSection).size(), 30u);
    for (const auto& [name, value] : written.Values(kAlertSection)) {
        const SettingInfo* setting = FindSetting(kAlertSection, name);
        ASSERT_NE(setting, nullptr) << name;
        // Each written value must have the kind that its declared setting type is stored as.
        EXPECT_EQ(StoredKind(setting->Type), KindOf(value)) << name;
    }
}

TEST(AlertStorage, AFileThatCannotBeWrittenIsReported) {
    const Folder dir;
    // Its folder would have to be made inside a plain file (not even root can).
    std::FILE* f = std::fopen((dir / "plain").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string error;
    // The folder plain/sub would have to be created inside a regular file, so the save fails and
    // fills in the error.
    EXPECT_FALSE(SaveAlertConfig({dir / "plain/sub/user.conf", "", false}, {}, error));
    EXPECT_FALSE(error.empty());
}

TEST(AlertStorage, TheChannelsAreNamedInTheChosenTurbidityUnit) {
    struct Case {
        int unit;
        const char *heading, *name;
    };
    // Unit index 0 names turbidity in FTU and index 1 in NTU; the other two channels are the same
    // for both.
    for (const Case& k : {Case{0, "T (FTU)", "FTU"}, Case{1, "T (NTU)", "NTU"}}) {
        const AlertNames n = AlertNamesFor(k.unit);
        EXPECT_EQ(n[0].Heading, k.heading);
        EXPECT_EQ(n[0].Unit, k.name);
        EXPECT_EQ(n[0].Decimals, 2);
        EXPECT_EQ(n[1].Heading, "F (\u00B5g/l)");
        EXPECT_EQ(n[2].Heading, "Ox %");
        EXPECT_EQ(n[2].Unit, "%");
    }
    MemorySettingsStore s;
    EXPECT_EQ(StoredTurbUnit(s), 0);  // stored 1 (FTU) by default
    s.WriteInteger("Settings", "TurbUnit", 2);
    // The stored TurbUnit is one more than the index AlertNamesFor takes: stored 2 gives index 1.
    EXPECT_EQ(StoredTurbUnit(s), 1);
}

}  // namespace
}  // namespace vx
