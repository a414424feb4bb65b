// Every setting has a known type: a line written by hand without its type
// is read as that type, values are checked against type and range, a
// misspelt key finds the one meant, and the machine-wide files follow
// $XDG_CONFIG_DIRS.
#include "data/SettingTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>

#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "data/SettingsOrigin.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Each case parses one untyped line. It must skip nothing and yield a value of the type registered
// for that key: yes becomes 1, hex becomes an integer, and a comma decimal in a string setting
// becomes a dot.
TEST(SettingTypes, AHandWrittenLineIsReadAsTheTypeTheSettingHas) {
    struct Case {
        const char* text;  // section and line as a user writes them
        const char *section, *name;
        SettingValue want;
    };
    // 1.2 as a double: the IEEE-754 pattern 3ff3333333333333.
    const Case cases[] = {
        {"[AlertParameters]\nMaxT=1.2\n", "AlertParameters", "MaxT", SettingValue(1.2)},
        {"[AlertParameters]\nMaxO2 = 150\n", "AlertParameters", "MaxO2", SettingValue(150.0)},
        {"[AlertParameters]\nActiveMaxT=yes\n", "AlertParameters", "ActiveMaxT", SettingValue(1)},
        {"[Comm]\nVx800Baud = 19200\n", "Comm", "Vx800Baud", SettingValue(19200)},
        {"[Comm]\nIP=10.0.0.5:4001\n", "Comm", "IP", SettingValue(std::string("10.0.0.5:4001"))},
        {"[Options]\nCalcSal=34,5\n", "Options", "CalcSal", SettingValue(std::string("34.5"))},
        {"[Colors]\nLine=0x00FF00\n", "Colors", "Line", SettingValue(0x00FF00)},
        {"[Window]\nTitle = Survey 7\n", "Window", "Title", SettingValue(std::string("Survey 7"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // skipped starts at -1, so the check below only passes if Parse writes the count.
        int skipped = -1;
        const MemorySettingsStore s = FileSettingsStore::Parse(c.text, &skipped);
        EXPECT_EQ(skipped, 0);
        EXPECT_EQ(s.Read(c.section, c.name), c.want);
    }
    // A value that is not of the setting's type cannot be read.
    int skipped = 0;
    // The untyped "high" does not fit MaxT's type and is skipped. The line with the explicit :bin
    // type is still read.
    const MemorySettingsStore s = FileSettingsStore::Parse(
        "[AlertParameters]\nMaxT=high\nMaxF:bin=4024000000000000\n", &skipped);
    EXPECT_EQ(skipped, 1);
    EXPECT_FALSE(s.HasValue("AlertParameters", "MaxT"));
    EXPECT_EQ(s.Read("AlertParameters", "MaxF"), SettingValue(10.0));
}

// Untyped lines are rewritten in typed form with :bin or :int, alongside values written through
// the store.
TEST(SettingTypes, TheFileIsWrittenBackInItsTypedForm) {
    test::TempDir dir;
    const std::string path = dir / "VxInstr.conf";
    test::WriteBytes(path, "[AlertParameters]\nMaxT=1.2\n");
    {
        FileSettingsStore store(path);
        store.WriteInteger("AlertParameters", "WarmMinutes", 5);
        ASSERT_TRUE(store.Flush());
    }
    const std::string text = test::ReadBytes(path);
    EXPECT_NE(text.find("MaxT:bin=3ff3333333333333\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WarmMinutes:int=5\n"), std::string::npos) << text;
}

TEST(SettingTypes, ValuesAreCheckedAgainstTypeAndRange) {
    struct Case {
        const char *section, *name, *text;
        std::optional<SettingValue> want;  // nothing: refused
    };
    // The third argument of ParseSettingValue turns range checks on. A refused case must give no
    // value and a non-empty reason, and an accepted case an empty reason.
    const Case cases[] = {
        {"AuxComm", "GpsUdpPort", "5000", SettingValue(5000)},
        {"AuxComm", "GpsUdpPort", "99999", std::nullopt},  // beyond the last UDP port
        {"AuxComm", "GpsUdpPort", "0", std::nullopt},
        {"AuxComm", "GpsUdpPort", "50x", std::nullopt},
        {"Comm", "Port", "255", SettingValue(255)},
        {"Comm", "Port", "99999999999", std::nullopt},
        {"RefInst", "Port", "-1", SettingValue(-1)},  // disabled
        {"Comm", "UseIP", "On", SettingValue(1)},
        {"Comm", "UseIP", "2", std::nullopt},
        {"Comm", "Vx800Parity", "N", SettingValue(std::string("N"))},
        {"Comm", "Vx800Parity", "x", std::nullopt},
        {"Colors", "Line", "0xFF0000", SettingValue(0xFF0000)},
        {"Colors", "Line", "0x1000000", std::nullopt},
        {"AlertParameters", "MaxT", "1,5", SettingValue(1.5)},
        {"AlertParameters", "MaxDepth", "1e100", SettingValue(1e100)},
        {"AlertParameters", "MaxT", "inf", std::nullopt},
        {"Margins", "Left", "2.50", SettingValue(std::string("2.5"))},
        {"Margins", "Left", "-1", std::nullopt},
        {"Settings", "OxUnit", "5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.name + " " + c.text);
        const SettingInfo* setting = FindSetting(c.section, c.name);
        ASSERT_NE(setting, nullptr);
        const SettingParse r = ParseSettingValue(*setting, c.text, true);
        EXPECT_EQ(r.Value, c.want);
        EXPECT_EQ(r.Why.empty(), c.want.has_value());
    }
    // Read from a file, a value of the right type outside the range stays.
    const SettingInfo* port = FindSetting("AuxComm", "GpsUdpPort");
    // Without range checking, a value of the right type outside its range is kept. With it, the
    // reason names the allowed range.
    EXPECT_EQ(ParseSettingValue(*port, "99999", false).Value, SettingValue(99999));
    EXPECT_EQ(ParseSettingValue(*port, "99999", true).Why, "an integer from 1 to 65535");
}

// Section and key lookup ignores case. Families match numbered keys only within their range and
// without leading zeros: com200 is found, but Com0, Com256 and Com07 are not.
TEST(SettingTypes, FamiliesAndCaseAreFound) {
    EXPECT_NE(FindSetting("portbindings", "com200"), nullptr);
    EXPECT_EQ(FindSetting("PortBindings", "Com0"), nullptr);
    EXPECT_EQ(FindSetting("PortBindings", "Com256"), nullptr);
    EXPECT_EQ(FindSetting("PortBindings", "Com07"), nullptr);
    EXPECT_NE(FindSetting("VX800StdDepth", "33"), nullptr);
    EXPECT_EQ(FindSetting("VX800StdDepth", "34"), nullptr);
    EXPECT_NE(FindSetting("VX800StdDepthSect", "Intv1"), nullptr);
    EXPECT_EQ(FindSetting("VX800StdDepthSect", "Min1"), nullptr);
    EXPECT_NE(FindSetting("alertparameters", "smsPORT"), nullptr);
    EXPECT_EQ(FindSetting("Comm", "Vx800Bod"), nullptr);
}

TEST(SettingTypes, AMisspeltKeyFindsTheOneMeant) {
    struct Case {
        const char *section, *name, *want;
    };
    const Case cases[] = {
        {"Comm", "Vx800Bod", "Comm/Vx800Baud"},
        {"comm", "vx800baut", "Comm/Vx800Baud"},
        {"AlertParameter", "MaxT", "AlertParameters/MaxT"},
        {"PortBinding", "Com3", "PortBindings/Com3"},
        {"AuxComm", "GpsUdpPrt", "AuxComm/GpsUdpPort"},
        {"Nowhere", "Nothing", ""},
        {"Window", "Title", ""},
    };
    // The result is the canonical "Section/Name", corrected in case and spelling; no match gives
    // an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(NearestSettingKey(c.section, c.name), c.want) << c.section << "/" << c.name;
}

TEST(SettingTypes, EveryStartUpSettingIsKnownInTheTypeItIsStoredIn) {
    MemorySettingsStore written;
    // Defaults from a default-built AppSettings are written to an in-memory store, and every key
    // produced is looked up in the registry.
    WriteAllSettings(AppSettings{}, written);
    int count = 0;
    for (const std::string& section : written.Sections())
        for (const auto& [name, value] : written.Values(section)) {
            SCOPED_TRACE(section + "/" + name);
            const SettingInfo* setting = FindSetting(section, name);
            ASSERT_NE(setting, nullptr);
            // The kind each value was stored as must match the kind its registered type maps to.
            EXPECT_EQ(StoredKind(setting->Type), KindOf(value));
            ++count;
        }
    // The lower bound ensures the loop actually ran over a full settings set, not an empty one.
    EXPECT_GT(count, 150);
}

TEST(SettingsOrigin, MachineFilesFollowXdgConfigDirs) {
    struct Case {
        const char* value;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", {"/etc/xdg"}},
        {":", {"/etc/xdg"}},
        {"relative/dir", {"/etc/xdg"}},
        {"/opt/site/:/etc/xdg", {"/opt/site", "/etc/xdg"}},
        {"rel:/srv/conf", {"/srv/conf"}},
    };
    // Empty entries and relative entries are dropped, trailing slashes are trimmed, and /etc/xdg
    // is used when nothing is left.
    for (const Case& c : cases)
        EXPECT_EQ(ConfigDirsFor(c.value), c.want) << c.value;

    test::TempDir dir;
    // The variable holds only for this scope, so later tests see the environment unchanged.
    const test::ScopedEnv dirs("XDG_CONFIG_DIRS", dir / "first" + ":" + dir / "second");
    // Nothing there yet: the first folder is where a file is made.
    EXPECT_EQ(MachineSettingsPath(), dir / "first/QXP/VxInstr.conf");
    // The first folder that has the file gives it.
    std::filesystem::create_directories(dir / "second/QXP");
    // Once the second folder has the file, it wins over the first folder, which has none.
    test::WriteBytes(dir / "second/QXP/VxInstr.conf", "[QXP]\nFastPC:int=1\n");
    EXPECT_EQ(MachineSettingsPath(), dir / "second/QXP/VxInstr.conf");
    const std::vector<std::string> inis = DefaultIniImportCandidates();
    ASSERT_EQ(inis.size(), 3u);
    // Entries 1 and 2 follow the XDG folder order with the .ini name; entry 0 is not checked here.
    EXPECT_EQ(inis[1], dir / "first/QXP/VxInstr.ini");
    EXPECT_EQ(inis[2], dir / "second/QXP/VxInstr.ini");
}

TEST(SettingsOrigin, TheFileAValueComesFromIsNamed) {
    test::TempDir dir;
    const std::string user = dir / "user.conf", machine = dir / "machine.conf";
    test::WriteBytes(machine, "[QXP]\nFastPC:int=1\nAutoDownloadDebug:int=1\n");
    test::WriteBytes(user, "[QXP]\nAutoDownloadDebug:int=0\n[Comm]\nPort:int=4\n");
    // Each lookup goes through the sources built for the user and machine files, and returns the
    // value with the path it came from.
    const auto from = [&](const char* section, const char* name) {
        return ReadSettingFrom(SettingSources(section, name, user, machine), section, name);
    };
    EXPECT_EQ(from("QXP", "FastPC").Path, machine);             // the user's file has none
    // The machine-wide file wins here even though the user's file also sets AutoDownloadDebug.
    EXPECT_EQ(from("QXP", "AutoDownloadDebug").Path, machine);  // machine-wide only
    EXPECT_EQ(from("QXP", "AutoDownloadDebug").Value, SettingValue(1));
    EXPECT_EQ(from("Comm", "Port").Path, user);
    // A key in neither file gives no value and an empty path.
    EXPECT_FALSE(from("Comm", "TCPPort").Value);
    EXPECT_TRUE(from("Comm", "TCPPort").Path.empty());
    test::WriteBytes(user, "[QXP]\nFastPC:int=0\n");
    // Once the user's file sets FastPC, it is taken from there rather than from the machine file.
    EXPECT_EQ(from("QXP", "FastPC").Path, user);
}

}  // namespace
}  // namespace vx
