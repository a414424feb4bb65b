// vx800 settings on a settings file of the test's own: what is set is what
// the desktop program reads.
#include "cli/SettingsCommand.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "alerts/AlertConfig.h"
#include "alerts/AlertStorage.h"
#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "link/PortBindings.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx::cli {
namespace {

// Exit code of one settings run, with everything it wrote to its output and error streams.
struct Outcome {
    int code = 0;
    std::string out, err;
};

// Runs RunSettings with both streams sent to memory buffers from POSIX open_memstream. The streams
// must be closed before the buffers are read, because fclose flushes them and fixes the final
// pointer and size. The buffers are heap-allocated, so free releases them.
Outcome RunCommand(const std::vector<std::string>& args) {
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0, errSize = 0;
    std::FILE* out = ::open_memstream(&outText, &outSize);
    std::FILE* err = ::open_memstream(&errText, &errSize);
    Outcome r;
    r.code = RunSettings(args, out, err);
    std::fclose(out);
    std::fclose(err);
    r.out.assign(outText, outSize);
    r.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return r;
}

// Permission bits of path, or 0 when stat fails, for example when the file does not exist.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Each test gets its own temporary dir. The settings path is in a QXP subfolder that nobody
// creates in advance, so the first set must create the folder as well as the file.
class SettingsCommand : public ::testing::Test {
  protected:
    // Takes args by value so "--file path" can be added after the subcommand's own arguments;
    // options that follow positional arguments must therefore be accepted.
    Outcome Settings(std::vector<std::string> args) {
        args.push_back("--file");
        args.push_back(path);
        return RunCommand(args);
    }
    unsigned Mode() const { return ModeOf(path); }

    test::TempDir dir;
    std::string path = dir / "QXP/VxInstr.conf";
};

TEST_F(SettingsCommand, WhatIsSetTheDesktopProgramReads) {
    // Keys are given in mixed case ("comm/vx800baud") and values in loose forms ("n", "off",
    // "yes", a comma decimal). The desktop's reader must still get the typed values back.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"Comm/Port", "33"},
                                                          {"comm/vx800baud", "19200"},
                                                          {"Comm/Vx800Parity", "n"},
                                                          {"Comm/Vx800XonXoff", "off"},
                                                          {"Comm/InstRadioOn", "yes"},
                                                          {"Options/CalcSal", "34,5"},
                                                          {"PortBindings/Com200", "/dev/pts/7"}})
        EXPECT_EQ(Settings({"set", key, value}).code, 0) << key;
    // The command creates the file readable and writable by its owner only.
    EXPECT_EQ(Mode(), 0600u);

    FileSettingsStore store(path);
    const AppSettings v = ReadAppSettings(store);
    EXPECT_EQ(v.CommPort, 33);
    EXPECT_EQ(v.Vx800Baud, 19200);
    EXPECT_EQ(v.Vx800Parity, 'n');
    // Word length was never set, so the reader falls back to its default of 8.
    EXPECT_EQ(v.Vx800WordLength, 8);
    EXPECT_FALSE(v.Vx800XonXoff);
    EXPECT_TRUE(v.InstRadioOn);
    // "34,5" with a comma is stored so that the reader sees 34.5.
    EXPECT_EQ(v.CalcSal, 34.5);
    // A key "PortBindings/Com200" becomes a binding for number 200 with the given device path.
    EXPECT_EQ(ReadPortBindings(store), (PortBindings{{200, "/dev/pts/7"}}));

    // get prints the stored value with a newline.
    EXPECT_EQ(Settings({"get", "Comm/Port"}).out, "33\n");
    EXPECT_EQ(Settings({"get", "Options/CalcSal"}).out, "34.5\n") << "floats are kept as text";
    EXPECT_EQ(Settings({"get", "PortBindings/Com200"}).out, "/dev/pts/7\n");
}

// A key known but not stored prints its built-in default with status 0. An unknown key gives
// status 1, and the error names the key.
TEST_F(SettingsCommand, GetGivesTheDefaultOfASettingNotStored) {
    const Outcome r = Settings({"get", "Comm/TCPPort"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "10000\n");
    EXPECT_FALSE(FileExists(path)) << "reading makes no file";
    const Outcome unknown = Settings({"get", "Nowhere/Nothing"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("Nowhere/Nothing"), std::string::npos);
}

TEST_F(SettingsCommand, ListShowsStoredValuesEscapedAndTheDefaultsOnRequest) {
    Settings({"set", "Modem/InitString2", "AT+A\r\nAT+B"});
    Settings({"set", "Comm/SavePW", "1"});
    Settings({"set", "Comm/Password", "s3cret"});
    const Outcome r = Settings({"list"});
    EXPECT_EQ(r.code, 0);
    // The CR and LF inside the value are listed as backslash escapes, so each setting stays on one
    // output line.
    EXPECT_NE(r.out.find("Modem/InitString2=AT+A\\r\\nAT+B\n"), std::string::npos) << r.out;
    // list masks the password, but get still returns it in full.
    EXPECT_NE(r.out.find("Comm/Password=(hidden)\n"), std::string::npos);
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(r.out.find("(default)"), std::string::npos);
    EXPECT_EQ(Settings({"get", "Comm/Password"}).out, "s3cret\n");

    const Outcome all = Settings({"list", "--all"});
    // --all adds every known key that is not stored, with its type, any range and "default".
    // Stored keys show their type only.
    EXPECT_NE(all.out.find("Comm/Vx800Baud=9600 (int 1..4000000, default)\n"), std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("Modem/InitString2=AT+A\\r\\nAT+B (string)\n"), std::string::npos);
    EXPECT_NE(all.out.find("Comm/UseIP=0 (bool, default)\n"), std::string::npos);
    // The alert settings are listed with their types too.
    EXPECT_NE(all.out.find("AlertParameters/MaxT=10 (float, default)\n"), std::string::npos);
    EXPECT_NE(all.out.find("AlertParameters/WarmMinutes=10 (int >= 0, default)\n"),
              std::string::npos);
}

// Setting the password is refused with status 1, and the error points at SavePW, until SavePW is
// on. Turning SavePW off clears the password and removes its text from the file bytes.
TEST_F(SettingsCommand, ThePasswordIsKeptOnlyWhileItIsToBeSaved) {
    Outcome r = Settings({"set", "Comm/Password", "s3cret"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("SavePW"), std::string::npos);
    Settings({"set", "Comm/SavePW", "1"});
    EXPECT_EQ(Settings({"set", "Comm/Password", "s3cret"}).code, 0);
    EXPECT_EQ(Settings({"set", "Comm/SavePW", "0"}).code, 0);
    EXPECT_EQ(Settings({"get", "Comm/Password"}).out, "\n") << "turning it off empties it";
    EXPECT_EQ(test::ReadBytes(path).find("s3cret"), std::string::npos);
}

// Status 1 means a value or key was refused. Status 2 means a usage error: an unknown --type name,
// an option the subcommand does not take, a key with no section slash, missing arguments or an
// unknown subcommand. Each case must write an error, and the file must keep the bytes from the
// first set.
TEST_F(SettingsCommand, ValuesOfTheWrongKindAreRefusedAndNothingIsWritten) {
    Settings({"set", "Comm/Port", "3"});
    const std::string before = test::ReadBytes(path);
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // "99999999999" is beyond the int range, and "2" is no bool even with --force. A type given by
    // --type that does not match a known key's own type is refused.
    const Case cases[] = {
        {{"set", "Comm/Port", "three"}, 1},
        {{"set", "Comm/Port", "99999999999"}, 1},
        {{"set", "Options/CalcSal", "salty"}, 1},
        {{"set", "New/Flag", "2", "--type", "bool"}, 1},
        {{"set", "New/Flag", "2", "--type", "bool", "--force"}, 1},
        {{"set", "New/Thing", "x", "--type", "colour"}, 2},
        {{"set", "Comm/Vx800Bod", "9600"}, 1},
        {{"set", "AuxComm/GpsUdpPort", "99999"}, 1},
        {{"set", "AlertParameters/MaxT", "high"}, 1},
        {{"set", "Comm/Port", "3", "--type", "float"}, 1},
        {{"get", "Comm/Port", "--force"}, 2},
        {{"list", "--show-origin"}, 2},
        {{"set", "NoSlash", "1"}, 2},
        {{"set", "Comm/Port"}, 2},
        {{"get"}, 2},
        {{"frobnicate"}, 2},
        {{"list", "--type", "int"}, 2},
    };
    for (const Case& c : cases) {
        const Outcome r = Settings(c.args);
        // c.args[1] is read only when it exists, since the "get" and "frobnicate" cases have one
        // element.
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(test::ReadBytes(path), before);
}

// A misspelt key is refused with the nearest known key suggested. --force stores it under the
// typed name. Its type is guessed from the value, or taken from --type, and the real key stays
// unset.
TEST_F(SettingsCommand, AnUnknownKeyIsRefusedWithTheOneMeantUnlessForced) {
    const Outcome r = Settings({"set", "Comm/Vx800Bod", "19200"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("did you mean Comm/Vx800Baud?"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    // Forced, a new setting takes the type it looks like or the one named.
    EXPECT_EQ(Settings({"set", "Comm/Vx800Bod", "19200", "--force"}).code, 0);
    EXPECT_EQ(Settings({"set", "Window/Title", "Survey 7", "--force"}).code, 0);
    EXPECT_EQ(Settings({"set", "Window/Ratio", "1.5", "--type", "float", "--force"}).code, 0);
    FileSettingsStore store(path);
    // The forced "19200" was stored as an integer value.
    EXPECT_EQ(store.Read("Comm", "Vx800Bod"), SettingValue(19200));
    EXPECT_EQ(store.ReadString("Window", "Title", ""), "Survey 7");
    // The forced float is read back as the text "1.5" through ReadString.
    EXPECT_EQ(store.ReadString("Window", "Ratio", ""), "1.5");
    EXPECT_FALSE(store.HasValue("Comm", "Vx800Baud"));
}

// Alert keys are matched case-insensitively too. MaxT feeds Rules.Max[0], ActiveMaxT feeds
// Rules.ActiveMax[0] and WarmMinutes feeds Rules.WarnMinutes.
TEST_F(SettingsCommand, AlertLimitsAreStoredAsNumbersTheRulesRead) {
    EXPECT_EQ(Settings({"set", "AlertParameters/MaxT", "1.2"}).code, 0);
    EXPECT_EQ(Settings({"set", "alertparameters/activemaxt", "yes"}).code, 0);
    EXPECT_EQ(Settings({"set", "AlertParameters/WarmMinutes", "5"}).code, 0);
    const AlertConfig c = ReadAlertConfig(FileSettingsStore(path));
    EXPECT_EQ(c.Rules.Max[0], 1.2);
    EXPECT_TRUE(c.Rules.ActiveMax[0]);
    EXPECT_EQ(c.Rules.WarnMinutes, 5);
    // The IEEE-754 double 1.2.
    EXPECT_NE(test::ReadBytes(path).find("MaxT:bin=3ff3333333333333\n"), std::string::npos);
    EXPECT_EQ(Settings({"get", "AlertParameters/MaxT"}).out, "1.2\n");
}

// An out-of-range value is refused with the allowed range in the error. --force stores it anyway,
// and a later value inside the range needs no force.
TEST_F(SettingsCommand, AValueOutsideItsRangeIsRefusedUnlessForced) {
    const Outcome r = Settings({"set", "AuxComm/GpsUdpPort", "99999"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("an integer from 1 to 65535"), std::string::npos) << r.err;
    EXPECT_EQ(Settings({"set", "AuxComm/GpsUdpPort", "99999", "--force"}).code, 0);
    EXPECT_EQ(Settings({"get", "AuxComm/GpsUdpPort"}).out, "99999\n");
    EXPECT_EQ(Settings({"set", "AuxComm/GpsUdpPort", "5001"}).code, 0);
    EXPECT_EQ(Settings({"get", "AuxComm/GpsUdpPort"}).out, "5001\n");
}

TEST_F(SettingsCommand, AHandWrittenLineIsReadAsItsSetting) {
    std::filesystem::create_directories(dir / "QXP");
    // A file written by hand, with a plain decimal and spaces around "=", must be read by both the
    // alert reader and the settings reader.
    test::WriteBytes(path, "[AlertParameters]\nMaxT=1.2\n[AuxComm]\nGpsUdpPort = 5002\n");
    EXPECT_EQ(ReadAlertConfig(FileSettingsStore(path)).Rules.Max[0], 1.2);
    EXPECT_EQ(ReadAppSettings(FileSettingsStore(path)).GpsUdpPort, 5002);
    // --show-origin prints "file:" and the path, or "default", then a tab and the value.
    EXPECT_EQ(Settings({"get", "AuxComm/GpsUdpPort", "--show-origin"}).out,
              "file:" + path + "\t5002\n");
    EXPECT_EQ(Settings({"get", "AuxComm/UDPPort", "--show-origin"}).out, "default\t4001\n");
}

TEST_F(SettingsCommand, UnsetGoesBackToTheDefault) {
    Settings({"set", "Comm/TCPPort", "4001"});
    // unset removes the stored value, so get shows the default 10000 again.
    EXPECT_EQ(Settings({"unset", "Comm/TCPPort"}).code, 0);
    EXPECT_EQ(Settings({"get", "Comm/TCPPort"}).out, "10000\n");
}

// A file that already exists and has been opened up to 0644 is narrowed back to 0600 on the next
// write.
TEST_F(SettingsCommand, AnExistingFileOpenToOthersIsMadePrivate) {
    Settings({"set", "Comm/Port", "3"});
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(Settings({"set", "Comm/Port", "4"}).code, 0);
    EXPECT_EQ(Mode(), 0600u);
}

// Top-level and per-subcommand help, including "-h", give status 0 and text starting with the
// usage line, and never create the settings file.
TEST_F(SettingsCommand, EverySubcommandAnswersHelpAndWritesNothing) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"},
                                                                  {"list", "--help"},
                                                                  {"get", "--help"},
                                                                  {"set", "--help"},
                                                                  {"unset", "-h"}}) {
        const Outcome r = Settings(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind("usage: vx800 settings", 0), 0u) << r.out;
    }
    EXPECT_FALSE(FileExists(path));
}

// Without --file: the user's own file under a temporary HOME and, for root,
// the machine-wide alert file under a temporary XDG_CONFIG_DIRS.
TEST(SettingsCommandFiles, AlertSettingsSayWhichFileTheyComeFrom) {
    test::TempDir dir;
    const test::ScopedEnv home("HOME", dir / "home");
    const test::ScopedEnv config("XDG_CONFIG_HOME", dir / "home/.config");
    const test::ScopedEnv machineDirs("XDG_CONFIG_DIRS", dir / "etc");
    // The user's file follows XDG_CONFIG_HOME, and the machine-wide alert file follows
    // XDG_CONFIG_DIRS.
    const std::string user = dir / "home/.config/QXP/VxInstr.conf";
    const std::string machine = dir / "etc/QXP/VxAlerts.conf";

    // Without --file, a set as a normal user goes to the user's file, and --show-origin names it.
    EXPECT_EQ(RunCommand({"set", "AlertParameters/MaxT", "1.2"}).code, 0);
    EXPECT_EQ(RunCommand({"get", "--show-origin", "AlertParameters/MaxT"}).out,
              "file:" + user + "\t1.2\n");
    EXPECT_EQ(RunCommand({"get", "--show-origin", "AlertParameters/MaxF"}).out, "default\t60\n");
    EXPECT_FALSE(FileExists(machine)) << "nothing is copied machine-wide";
    // Everything below needs root, so other users skip it after the checks above.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the machine-wide alert settings are root's";

    // Root saves the alert settings (as the desktop's dialog does): from then
    // on they come from the machine-wide file, which only root can read.
    AlertConfig c;
    c.Rules.Max[0] = 3;
    c.SmsPin = "1234";
    std::string error;
    // Saved at DefaultAlertPlace as root, the config lands in the machine-wide file with mode
    // 0600.
    ASSERT_TRUE(SaveAlertConfig(DefaultAlertPlace(), c, error)) << error;
    EXPECT_EQ(ModeOf(machine), 0600u);
    // Once the machine-wide file exists, its value wins over the user's 1.2.
    EXPECT_EQ(RunCommand({"get", "--show-origin", "AlertParameters/MaxT"}).out,
              "file:" + machine + "\t3\n");
    // A later set goes to the machine-wide file and names that file on the error stream, while the
    // user's file keeps 1.2.
    const Outcome set = RunCommand({"set", "AlertParameters/MaxT", "4.5"});
    EXPECT_EQ(set.code, 0);
    EXPECT_NE(set.err.find(machine), std::string::npos) << "says where it went: " << set.err;
    EXPECT_EQ(ReadAlertConfig(FileSettingsStore(machine)).Rules.Max[0], 4.5);
    EXPECT_EQ(ModeOf(machine), 0600u);
    EXPECT_EQ(ReadAlertConfig(FileSettingsStore(user)).Rules.Max[0], 1.2);
    // LoadAlertConfig at the default place sees the value written by the command.
    EXPECT_EQ(LoadAlertConfig(DefaultAlertPlace()).Rules.Max[0], 4.5);
}

}  // namespace
}  // namespace vx::cli
