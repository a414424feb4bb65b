// Where the alert settings are kept: the user's settings file, the
// machine-wide file for the administrator (taking over the user's settings
// the first time), and how the messages name the channels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include <filesystem>

#include "alerts/AlertStorage.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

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
    const AlertPlace place{dir / "user.conf", dir / "machine.conf", false};
    EXPECT_EQ(LoadAlertConfig(place).Rules.WarnMinutes, 10);  // no file yet: defaults
    AlertConfig c;
    c.Rules.WarnMinutes = 3;
    c.SmsNumbers = "4791234567";
    std::string error;
    ASSERT_TRUE(SaveAlertConfig(place, c, error)) << error;
    EXPECT_FALSE(fs::exists(dir / "machine.conf"));
    const FileSettingsStore user(dir / "user.conf");
    EXPECT_EQ(user.ReadInteger(kAlertSection, "WarmMinutes", 0), 3);
    EXPECT_EQ(user.ReadInteger(kAlertSection, "Admin", 7), 0);
    EXPECT_EQ(LoadAlertConfig(place).SmsNumbers, "4791234567");
}

TEST(AlertStorage, TheAdministratorTakesOverTheUsersSettingsMachineWide) {
    const Folder dir;
    AlertConfig c;
    c.MailServer = "mail.example.org";
    std::string error;
    ASSERT_TRUE(SaveAlertConfig({dir / "user.conf", dir / "machine.conf", false}, c, error));
    const AlertPlace admin{dir / "user.conf", dir / "machine.conf", true};
    EXPECT_EQ(LoadAlertConfig(admin).MailServer, "mail.example.org");
    // Read once, written machine-wide at once, readable by everyone.
    ASSERT_TRUE(fs::exists(dir / "machine.conf"));
    EXPECT_NE(fs::status(dir / "machine.conf").permissions() & fs::perms::others_read,
              fs::perms::none);
    const FileSettingsStore machine(dir / "machine.conf");
    EXPECT_EQ(machine.ReadString(kAlertSection, "MailServer", ""), "mail.example.org");
    EXPECT_EQ(machine.ReadInteger(kAlertSection, "Admin", 0), 1);
    // From then on the machine-wide settings count for the administrator.
    c.MailServer = "other.example.org";
    ASSERT_TRUE(SaveAlertConfig({dir / "user.conf", dir / "machine.conf", false}, c, error));
    EXPECT_EQ(LoadAlertConfig(admin).MailServer, "mail.example.org");
}

TEST(AlertStorage, AFileThatCannotBeWrittenIsReported) {
    const Folder dir;
    // Its folder would have to be made inside a plain file (not even root can).
    std::FILE* f = std::fopen((dir / "plain").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(SaveAlertConfig({dir / "plain/sub/user.conf", "", false}, {}, error));
    EXPECT_FALSE(error.empty());
}

TEST(AlertStorage, TheChannelsAreNamedInTheChosenTurbidityUnit) {
    struct Case {
        int unit;
        const char *heading, *name;
    };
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
    EXPECT_EQ(StoredTurbUnit(s), 1);
}

}  // namespace
}  // namespace vx
