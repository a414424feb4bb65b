// vx800 settings on a settings file of the test's own: what is set is what
// the desktop program reads.
#include "cli/SettingsCommand.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "link/PortBindings.h"
#include "support/TempDir.h"

namespace vx::cli {
namespace {

struct Outcome {
    int code = 0;
    std::string out, err;
};

class SettingsCommand : public ::testing::Test {
  protected:
    Outcome Settings(std::vector<std::string> args) {
        args.push_back("--file");
        args.push_back(path);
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
    unsigned Mode() const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

    test::TempDir dir;
    std::string path = dir / "QXP/VxInstr.conf";
};

TEST_F(SettingsCommand, WhatIsSetTheDesktopProgramReads) {
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"Comm/Port", "33"},
                                                          {"comm/vx800baud", "19200"},
                                                          {"Comm/Vx800Parity", "n"},
                                                          {"Comm/Vx800XonXoff", "off"},
                                                          {"Comm/InstRadioOn", "yes"},
                                                          {"Options/CalcSal", "34,5"},
                                                          {"PortBindings/Com200", "/dev/pts/7"}})
        EXPECT_EQ(Settings({"set", key, value}).code, 0) << key;
    EXPECT_EQ(Mode(), 0600u);

    FileSettingsStore store(path);
    const AppSettings v = ReadAppSettings(store);
    EXPECT_EQ(v.CommPort, 33);
    EXPECT_EQ(v.Vx800Baud, 19200);
    EXPECT_EQ(v.Vx800Parity, 'n');
    EXPECT_EQ(v.Vx800WordLength, 8);
    EXPECT_FALSE(v.Vx800XonXoff);
    EXPECT_TRUE(v.InstRadioOn);
    EXPECT_EQ(v.CalcSal, 34.5);
    EXPECT_EQ(ReadPortBindings(store), (PortBindings{{200, "/dev/pts/7"}}));

    EXPECT_EQ(Settings({"get", "Comm/Port"}).out, "33\n");
    EXPECT_EQ(Settings({"get", "Options/CalcSal"}).out, "34.5\n") << "floats are kept as text";
    EXPECT_EQ(Settings({"get", "PortBindings/Com200"}).out, "/dev/pts/7\n");
}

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
    EXPECT_NE(r.out.find("Modem/InitString2=AT+A\\r\\nAT+B\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Comm/Password=(hidden)\n"), std::string::npos);
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(r.out.find("(default)"), std::string::npos);
    EXPECT_EQ(Settings({"get", "Comm/Password"}).out, "s3cret\n");

    const Outcome all = Settings({"list", "--all"});
    EXPECT_NE(all.out.find("Comm/Vx800Baud=9600 (default)\n"), std::string::npos);
    EXPECT_NE(all.out.find("Modem/InitString2=AT+A\\r\\nAT+B\n"), std::string::npos);
}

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

TEST_F(SettingsCommand, ValuesOfTheWrongKindAreRefusedAndNothingIsWritten) {
    Settings({"set", "Comm/Port", "3"});
    const std::string before = test::ReadBytes(path);
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"set", "Comm/Port", "three"}, 1},
        {{"set", "Comm/Port", "99999999999"}, 1},
        {{"set", "Options/CalcSal", "salty"}, 1},
        {{"set", "New/Flag", "2", "--type", "bool"}, 1},
        {{"set", "New/Thing", "x", "--type", "colour"}, 2},
        {{"set", "NoSlash", "1"}, 2},
        {{"set", "Comm/Port"}, 2},
        {{"get"}, 2},
        {{"frobnicate"}, 2},
        {{"list", "--type", "int"}, 2},
    };
    for (const Case& c : cases) {
        const Outcome r = Settings(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(test::ReadBytes(path), before);
}

TEST_F(SettingsCommand, NewSettingsTakeTheTypeTheyLookLikeOrTheOneNamed) {
    Settings({"set", "Window/Width", "1200"});
    Settings({"set", "Window/Title", "Survey 7"});
    Settings({"set", "Window/Ratio", "1.5", "--type", "float"});
    FileSettingsStore store(path);
    EXPECT_EQ(KindOf(*store.Read("Window", "Width")), SettingKind::Integer);
    EXPECT_EQ(store.ReadString("Window", "Title", ""), "Survey 7");
    EXPECT_EQ(store.ReadString("Window", "Ratio", ""), "1.5");
}

TEST_F(SettingsCommand, UnsetGoesBackToTheDefault) {
    Settings({"set", "Comm/TCPPort", "4001"});
    EXPECT_EQ(Settings({"unset", "Comm/TCPPort"}).code, 0);
    EXPECT_EQ(Settings({"get", "Comm/TCPPort"}).out, "10000\n");
}

TEST_F(SettingsCommand, AnExistingFileOpenToOthersIsMadePrivate) {
    Settings({"set", "Comm/Port", "3"});
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(Settings({"set", "Comm/Port", "4"}).code, 0);
    EXPECT_EQ(Mode(), 0600u);
}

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

}  // namespace
}  // namespace vx::cli
