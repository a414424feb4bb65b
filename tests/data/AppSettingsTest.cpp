/*
 * Checks how AppSettings are read from and written to settings stores. The cases cover the first
 * start with nothing stored, values imported from an INI file, a full round trip through the
 * settings file, and the per-setting reading rules. Most cases write raw values of chosen types
 * into a MemorySettingsStore, then compare what ReadAppSettings makes of them. The type matters:
 * the same number stored as text, as an integer or as a double is taken or refused setting by
 * setting. ReadAppSettings writes nothing, while LoadAppSettings also writes VxHeading back.
 * WriteEndOfRunSettings writes only a fixed subset of names.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "data/SettingsRegistry.h"
#include "data/SettingsStore.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Neither the settings file nor the INI file exists. OpenUserSettings creates the file, reports
// Created, and loading gives exactly the default-constructed settings.
TEST(AppSettings, FirstStartWithNothingGivesEveryDefault) {
    test::TempDir dir;
    const std::string path = dir / "QXP/VxInstr.conf";
    OpenedUserSettings opened = OpenUserSettings(path, {dir / "VxInstr.ini"});
    ASSERT_TRUE(opened.Created);
    EXPECT_TRUE(FileExists(path));
    const AppSettings s = LoadAppSettings(*opened.Store);
    // This only shows loading equals AppSettings{}. The expectations below pin what those defaults
    // actually are.
    EXPECT_EQ(s, AppSettings{});

    // The defaults of the table, spelled out.
    EXPECT_DOUBLE_EQ(s.MinDybdeForslag, 0.1);
    EXPECT_EQ(s.RefInstPort, 1);
    EXPECT_EQ(s.Vx800Baud, 9600);
    EXPECT_EQ(s.CommIp, "192.0.2.10");
    EXPECT_EQ(s.CommTcpPort, 10000);
    // All ten history slots default to empty strings.
    EXPECT_EQ(s.CommIpHistory, (std::array<std::string, 10>{}));
    EXPECT_EQ(s.CommPort, 1);
    EXPECT_FALSE(s.UseIp || s.UseHttp || s.SavePassword || s.InstRadioOn);
    // The concatenation is empty only if both are empty.
    EXPECT_EQ(s.Username + s.Password, "");
    EXPECT_EQ(s.InstRadioAddr, "1234");
    EXPECT_TRUE(s.Vx800XonXoff);
    EXPECT_EQ(s.Vx800Parity, 'e');
    EXPECT_EQ(s.Vx800WordLength, 7);
    EXPECT_EQ(s.AuxPort, 0);
    EXPECT_EQ(s.AuxBaud, 9600);
    EXPECT_FALSE(s.SendUdp || s.GpsUdpOn);
    EXPECT_EQ(s.AuxIp, "192.0.2.20");
    EXPECT_EQ(s.UdpPort, 4001);
    EXPECT_EQ(s.GpsUdpPort, 5000);
    EXPECT_EQ(s.AuxParity, 'e');
    EXPECT_EQ(s.AuxWordLen, 8);
    EXPECT_EQ(s.SonarSourceId, 1);
    EXPECT_EQ(s.SonarDestId, 0);
    EXPECT_FALSE(s.SaveGps || s.OnlySelected || s.ShowCalcdensity || s.MultiPassShown || s.Gps ||
                 s.AvgInStdDepthSect || s.GraphPortrait || s.GraphSingle);
    EXPECT_TRUE(s.Average && s.Density && s.VxHeading);
    EXPECT_EQ(s.MultiPassMaxDepth, 0);
    EXPECT_EQ(s.MultiPassAvgMinutes, 30);
    EXPECT_EQ(s.ExportLocale, 0);
    EXPECT_EQ(s.OxUnit, 0);     // mg/l
    EXPECT_EQ(s.TurbUnit, 0);   // FTU
    EXPECT_EQ(s.DepthType, 0);  // pressure
    EXPECT_EQ(s.StdDepths,
              (std::array<int, 33>{1,   2,   3,   5,   7,   10,  15,  20,  25,  30,  40,
                                   50,  60,  70,  80,  90,  100, 125, 150, 175, 200, 225,
                                   250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500}));
    EXPECT_EQ(s.StdTemps.front(), 20);
    EXPECT_EQ(s.StdTemps[10], 10);
    EXPECT_EQ(s.StdTemps.back(), 1);
    EXPECT_EQ(s.Sections[0], (DepthSection{0, 0.1, true}));
    EXPECT_EQ(s.Sections[1], (DepthSection{5, 1, true}));
    EXPECT_EQ(s.Sections[2], (DepthSection{50, 10, true}));
    EXPECT_EQ(s.Vx800Directory + s.CalRawDirectory + s.Lx560FilePath, "");
    // Only the sum is pinned here. FloatsAsTextAcceptEitherSeparator shows Top's default is 1.
    EXPECT_EQ(s.MarginLeft + s.MarginRight + s.MarginTop + s.MarginBottom, 4);
    EXPECT_EQ(s.LegendBackground, 0xF0F0F0);
    EXPECT_EQ(s.GraphBackground, 0xF0F0F0);
    EXPECT_EQ(s.LineColour, 0x0000FF);
    // Three curve colours differ from the old table, whose yellow, white
    // and fuchsia vanish on the light grey background.
    EXPECT_EQ(s.MultigraphPress, 0xC000C0);
    EXPECT_EQ(s.MultigraphSal, 0x0000FF);
    EXPECT_EQ(s.MultigraphCond, 0x800080);
    EXPECT_EQ(s.MultigraphTemp, 0x008000);
    EXPECT_EQ(s.MultigraphOxygen, 0x008080);
    EXPECT_EQ(s.MultigraphSvel, 0xFF0000);
    EXPECT_EQ(s.MultigraphOpt1, 0x0066CC);
    EXPECT_EQ(s.MultigraphOpt2, 0x808080);
    EXPECT_EQ(s.MultigraphOxMg, 0x800000);
    EXPECT_EQ(s.MultigraphSigt, 0x808000);
    EXPECT_FALSE(s.DateGridVisible);
    EXPECT_TRUE(s.FileNameStationNo && s.FileNameStationName && s.FnChannelNo && s.FnInstType &&
                s.FnInstNo && s.FnDateTime);
    EXPECT_EQ(s.IriHsBufMax, 500);
    EXPECT_EQ(s.IriHsDelay, 1000);
    EXPECT_EQ(s.InitString1, "AT&F2&B1&D0S0=0&N4");
    EXPECT_EQ(s.InitString2, "AT+CBST=71,0,1\r\nAT+COPS=1");
    EXPECT_FALSE(s.FixBaud1);
    EXPECT_TRUE(s.FixBaud2);
    EXPECT_EQ(s.ModemType, 0);
    EXPECT_EQ(s.Smtp, "");
    EXPECT_EQ(s.MailSender, "lx560@example.org");
    EXPECT_EQ(s.MailRecipients, "Operator One <one@example.org>, Operator Two <two@example.org>");
    EXPECT_EQ(s.MailSubject, "LX560 datagram");
    EXPECT_FALSE(s.DisplayCalc || s.APfromInst);
    EXPECT_EQ(s.CalcBarPressHg, 760);
    EXPECT_EQ(s.CalcSal, 35);
    EXPECT_EQ(s.GpsStringHeader, "GPGGA");
    EXPECT_EQ(s.SonarBlockFormat, 0);
    EXPECT_EQ(s.SonarLineFormat, 0);

    // VxHeading is written back at once, so it exists from the first start on.
    ASSERT_TRUE(opened.Store->Flush());
    const FileSettingsStore back(path);
    EXPECT_EQ(back.Read("Settings", "VxHeading"), SettingValue(std::int32_t{1}));
}

TEST(AppSettings, ImportedIniValuesReadWithTheirTypes) {
    test::TempDir dir;
    // Every value here is text from an INI file, with CRLF line ends, and CalcSal uses a decimal
    // comma.
    test::WriteBytes(dir / "VxInstr.ini",
                     "[Comm]\r\nVx800Baud=19200\r\nUseIP=1\r\nVx800Parity=N\r\nIP=10.1.2.3\r\n"
                     "[Settings]\r\nOxUnit=4\r\nDepthType=2\r\nAverage=0\r\n"
                     "[Options]\r\nCalcSal=34,5\r\nMinDybdeForslag=0.5\r\n"
                     "[Colors]\r\nLine=255\r\n[VX800StdDepth]\r\n1=4\r\n"
                     "[VX800StdTemp]\r\n1=21.5\r\n");
    OpenedUserSettings opened = OpenUserSettings(dir / "VxInstr.conf", {dir / "VxInstr.ini"});
    // ReadAppSettings is used, so the store is only read here.
    const AppSettings s = ReadAppSettings(*opened.Store);
    EXPECT_EQ(s.Vx800Baud, 19200);
    EXPECT_TRUE(s.UseIp);
    EXPECT_EQ(s.Vx800Parity, 'N');
    // Word length is not stored. It follows from the parity letter, and 'N' gives 8.
    EXPECT_EQ(s.Vx800WordLength, 8);
    EXPECT_EQ(s.CommIp, "10.1.2.3");
    // A stored 4 maps to code 2, matching the oxygen table in UnitsAreMappedAndWrittenBack.
    EXPECT_EQ(s.OxUnit, 2);  // µmol/kg
    EXPECT_EQ(s.DepthType, 2);
    EXPECT_FALSE(s.Average);
    EXPECT_EQ(s.CalcSal, 34.5);
    EXPECT_EQ(s.MinDybdeForslag, 0.5);
    EXPECT_EQ(s.LineColour, 255);
    EXPECT_EQ(s.StdDepths[0], 4);
    EXPECT_EQ(s.StdTemps[0], 21.5);
    // The station scheduler's strict reads do not take them as integers.
    SettingsRegistry reg(*opened.Store, "Comm");
    EXPECT_EQ(reg.ReadIntegerDef("Vx800Baud", -1), -1);
}

// Sets fields to values different from their defaults, so a round trip that loses one of them
// breaks the equality below.
AppSettings EverythingChanged() {
    AppSettings s;
    s.MinDybdeForslag = 2.75;
    s.RefInstPort = 7;
    s.Vx800Baud = 38400;
    s.CommIp = "10.0.0.5";
    s.CommTcpPort = 2001;
    for (std::size_t i = 0; i < 10; ++i) {
        s.CommIpHistory[i] = "10.0.1." + std::to_string(i);
        s.AuxIpHistory[i] = "10.0.2." + std::to_string(i);
    }
    s.CommPort = 4;
    s.UseIp = s.UseHttp = s.SavePassword = s.InstRadioOn = true;
    s.Username = "operator";
    // The '=', backslash and newline would break a plain name=value line unless the store encodes
    // them. The CRLF and brackets in InitString2 below do the same.
    s.Password = "p=ss\\word\n";
    s.InstRadioAddr = "0042";
    s.Vx800XonXoff = false;
    s.Vx800Parity = 'N';
    s.Vx800WordLength = 8;
    s.AuxPort = 3;
    s.AuxBaud = 4800;
    s.SendUdp = s.GpsUdpOn = true;
    s.AuxIp = "10.0.0.255";
    s.UdpPort = 4002;
    s.GpsUdpPort = 5001;
    s.AuxParity = 'o';
    s.AuxWordLen = 7;
    s.SonarSourceId = 9;
    s.SonarDestId = 8;
    s.SaveGps = s.OnlySelected = s.ShowCalcdensity = s.MultiPassShown = true;
    s.Average = s.Density = false;
    s.Teos10Columns = s.HideFlagged = true;
    s.MultiPassMaxDepth = 250;
    s.MultiPassAvgMinutes = 15;
    s.Gps = true;
    s.ExportLocale = 2;
    s.OxUnit = 3;
    s.TurbUnit = 1;
    s.DepthType = 3;
    s.AvgInStdDepthSect = s.GraphPortrait = s.GraphSingle = true;
    s.VxHeading = false;
    for (std::size_t i = 0; i < s.StdDepths.size(); ++i)
        s.StdDepths[i] = 2 + 3 * static_cast<int>(i);
    for (std::size_t i = 0; i < s.StdTemps.size(); ++i)
        s.StdTemps[i] = 30.25 - static_cast<double>(i);
    // Section 3 is inactive while section 2 is active.
    s.Sections = {DepthSection{0, 0.5, true}, DepthSection{10, 2, true},
                  DepthSection{100, 5, false}};
    s.Vx800Directory = "/data/ctd";
    s.CalRawDirectory = "/data/cal";
    s.MarginLeft = 1.5;
    s.MarginRight = 2.5;
    s.MarginTop = 0.75;
    s.MarginBottom = 3;
    s.LegendBackground = 0x112233;
    s.GraphBackground = 0x223344;
    s.LineColour = 0x334455;
    s.MultigraphPress = 1;
    s.MultigraphSal = 2;
    s.MultigraphCond = 3;
    s.MultigraphTemp = 4;
    s.MultigraphOxygen = 5;
    s.MultigraphSvel = 6;
    s.MultigraphOpt1 = 7;
    s.MultigraphOpt2 = 8;
    s.MultigraphOxMg = 9;
    s.MultigraphSigt = 10;
    s.DateGridVisible = true;
    s.IsopycnalStep = 0.25;
    s.FileNameStationNo = s.FileNameStationName = s.FnChannelNo = s.FnInstType = s.FnInstNo =
        s.FnDateTime = false;
    s.Lx560FilePath = "/data/lx560";
    s.IriHsBufMax = 400;
    s.IriHsDelay = 900;
    s.InitString1 = "ATZ";
    s.InitString2 = "AT\r\nAT+X=[1]";
    s.FixBaud1 = true;
    s.FixBaud2 = false;
    s.ModemType = 2;
    s.Smtp = "smtp.example.org";
    s.MailSender = "unit7@example.org";
    s.MailRecipients = "A <a@example.org>";
    s.MailSubject = "Test";
    s.DisplayCalc = s.APfromInst = true;
    s.CalcBarPressHg = 755.5;
    s.CalcSal = 7.25;
    s.GpsStringHeader = "GPRMC";
    s.SonarBlockFormat = 3;
    s.SonarLineFormat = 1;
    return s;
}

TEST(AppSettings, EverySettingRoundTripsThroughTheFile) {
    test::TempDir dir;
    const AppSettings changed = EverythingChanged();
    ASSERT_NE(changed, AppSettings{});
    {
        // The writing store lives in its own scope, so it is gone before the file is opened again
        // for reading.
        FileSettingsStore store(dir / "VxInstr.conf");
        WriteAllSettings(changed, store);
        ASSERT_TRUE(store.Flush());
    }
    const FileSettingsStore back(dir / "VxInstr.conf");
    // Zero skipped lines shows every written line parsed back.
    EXPECT_EQ(back.SkippedLines(), 0);
    EXPECT_EQ(ReadAppSettings(back), changed);
    // The defaults survive a write and read as well.
    MemorySettingsStore defaults;
    // The defaults are round-tripped through the in-memory store as well.
    WriteAllSettings(AppSettings{}, defaults);
    EXPECT_EQ(ReadAppSettings(defaults), AppSettings{});
}

// Only the first character of a text value is taken as the parity letter, as "Even" giving 'E'
// shows. An empty string, a leading blank or a non-string value keeps 'e'. Only 'N' or 'n' makes
// the main link's word length 8; every other case gives 7.
TEST(AppSettings, ParityLetterAndWordLength) {
    struct Case {
        SettingValue Stored;
        char Parity;
        int WordLength;
    };
    const Case cases[] = {
        {std::string("x"), 'e', 7},  {std::string("N"), 'N', 8},    {std::string("n"), 'n', 8},
        {std::string("O"), 'O', 7},  {std::string("Even"), 'E', 7}, {std::string(""), 'e', 7},
        {std::string(" n"), 'e', 7}, {std::int32_t{78}, 'e', 7},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        store.Write("Comm", "Vx800Parity", c.Stored);
        store.Write("AuxComm", "AuxParity", c.Stored);
        const AppSettings s = ReadAppSettings(store);
        EXPECT_EQ(s.Vx800Parity, c.Parity);
        EXPECT_EQ(s.Vx800WordLength, c.WordLength);
        EXPECT_EQ(s.AuxParity, c.Parity);
        EXPECT_EQ(s.AuxWordLen, 8);  // the auxiliary link keeps its own word length
    }
}

// A stored DepthType of 0 or more is used as it stands, for example {0, 1} gives 0. When it is
// missing or negative, DepthInMeters decides: true gives 1 and false or missing gives 0.
TEST(AppSettings, DepthTypeFallsBackOnDepthInMeters) {
    struct Case {
        std::optional<int> DepthType;
        std::optional<int> DepthInMeters;
        int Expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0},
        {std::nullopt, 1, 1},
        {std::nullopt, 0, 0},
        {-1, 1, 1},
        {-5, 0, 0},
        {0, 1, 0},
        {2, 0, 2},
        {3, 1, 3},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        if (c.DepthType)
            store.WriteInteger("Settings", "DepthType", *c.DepthType);
        if (c.DepthInMeters)
            store.WriteBool("Settings", "DepthInMeters", *c.DepthInMeters != 0);
        EXPECT_EQ(ReadAppSettings(store).DepthType, c.Expected);
    }
}

// Stored oxygen units 1, 2, 3 and 4 become codes 0, 1, 3 and 2. Any other value or nothing gives
// code 0, which is written back as 1. Turbidity 1 and 2 become 0 and 1. A stored 0 becomes code 1,
// which is written back as 2.
TEST(AppSettings, UnitsAreMappedAndWrittenBack) {
    struct Case {
        std::optional<int> Stored;
        int Code;
        int WrittenBack;
    };
    const Case oxygen[] = {{1, 0, 1}, {2, 1, 2}, {3, 3, 3},           {4, 2, 4},
                           {7, 0, 1}, {0, 0, 1}, {std::nullopt, 0, 1}};
    for (const Case& c : oxygen) {
        MemorySettingsStore store;
        if (c.Stored)
            store.WriteInteger("Settings", "OxUnit", *c.Stored);
        const AppSettings s = ReadAppSettings(store);
        EXPECT_EQ(s.OxUnit, c.Code);
        MemorySettingsStore out;
        WriteEndOfRunSettings(s, out);
        EXPECT_EQ(out.Read("Settings", "OxUnit"), SettingValue(std::int32_t{c.WrittenBack}));
    }
    const Case turbidity[] = {{1, 0, 1}, {2, 1, 2}, {0, 1, 2}, {std::nullopt, 0, 1}};
    for (const Case& c : turbidity) {
        MemorySettingsStore store;
        if (c.Stored)
            store.WriteInteger("Settings", "TurbUnit", *c.Stored);
        const AppSettings s = ReadAppSettings(store);
        EXPECT_EQ(s.TurbUnit, c.Code);
        MemorySettingsStore out;
        WriteEndOfRunSettings(s, out);
        EXPECT_EQ(out.ReadInteger("Settings", "TurbUnit", 0), c.WrittenBack);
    }
}

TEST(AppSettings, FloatsAsTextAcceptEitherSeparator) {
    struct Case {
        const char* Name;
        SettingValue Stored;
        double Expected;
    };
    // Text may use either ',' or '.' as the separator, but "3,4.5" with both is refused.
    // Unparseable or empty text keeps the default. A stored double is taken, while an int32 is
    // refused, so 700 leaves 760.
    const Case cases[] = {
        {"MinDybdeForslag", std::string("0,5"), 0.5},
        {"MinDybdeForslag", std::string("deep"), 0.1},
        {"CalcSal", std::string("34.5"), 34.5},
        {"CalcSal", std::string(""), 35},
        {"CalcSal", std::string("3,4.5"), 35},
        {"CalcBarPressHg", std::string("abc"), 760},
        {"CalcBarPressHg", std::string("750,25"), 750.25},
        {"CalcBarPressHg", 745.0, 745},  // written as binary by a strict writer
        {"CalcBarPressHg", std::int32_t{700}, 760},
    };
    // Picks the field matching the case's name.
    auto field = [](const AppSettings& s, std::string_view name) {
        return name == "MinDybdeForslag" ? s.MinDybdeForslag
               : name == "CalcSal"       ? s.CalcSal
                                         : s.CalcBarPressHg;
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        store.Write("Options", c.Name, c.Stored);
        EXPECT_EQ(field(ReadAppSettings(store), c.Name), c.Expected) << c.Name;
    }
    // Margins follow the same text rule: "2,5" gives 2.5, and "x" keeps Top's default of 1.
    MemorySettingsStore store;
    store.WriteString("Margins", "Left", "2,5");
    store.WriteString("Margins", "Top", "x");
    const AppSettings s = ReadAppSettings(store);
    EXPECT_EQ(s.MarginLeft, 2.5);
    EXPECT_EQ(s.MarginTop, 1);
}

TEST(AppSettings, StandardDepthLoadingRules) {
    struct Case {
        const char* What;
        std::vector<std::pair<int, SettingValue>> Stored;  // value name number, value
        std::array<int, 33> Expected;
    };
    // The list is read from value 1 up to the first gap, with -1 counting as missing. The
    // remaining places take the defaults from the same position, each raised to one above the
    // value before it if not already higher. Then the whole list is sorted. Example: 5, 3 are read
    // and the gap at 3 hides 100; the default 3 becomes 4, then 5, 7, … follow, and sorting gives
    // 3, 4, 5, 5, 7.
    const Case cases[] = {
        {"nothing stored", {}, kDefaultStdDepths},
        {"a gap ends the list; defaults after it climb; then sorted",
         {{1, std::int32_t{5}}, {2, std::int32_t{3}}, {4, std::int32_t{100}}},
         {3,   4,   5,   5,   7,   10,  15,  20,  25,  30,  40,  50,  60,  70,  80,  90, 100,
          125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500}},
        {"defaults below the values read are raised one by one",
         {{1, std::int32_t{100}}, {2, std::int32_t{200}}, {3, std::int32_t{300}}},
         {100, 200, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314,
          315, 316, 317, 318, 319, 320, 321, 322, 325, 350, 375, 400, 425, 450, 475, 500}},
        {"a stored -1 counts as missing",
         {{1, std::int32_t{-1}}, {2, std::int32_t{9}}},
         kDefaultStdDepths},
        {"integer text from an INI file",
         {{1, std::string("1")}, {2, std::string("4")}, {3, std::string("x")}},
         {1,   4,   5,   6,   7,   10,  15,  20,  25,  30,  40,  50,  60,  70,  80,  90, 100,
          125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MemorySettingsStore store;
        for (const auto& [n, v] : c.Stored)
            store.Write("VX800StdDepth", std::to_string(n), v);
        EXPECT_EQ(ReadAppSettings(store).StdDepths, c.Expected);
    }
    // All 33 stored, descending: only sorted.
    MemorySettingsStore store;
    // All 33 values stored, 990 down to 670. There are no defaults to fill, so loading only sorts
    // them.
    for (int i = 1; i <= 33; ++i)
        store.WriteInteger("VX800StdDepth", std::to_string(i), 1000 - 10 * i);
    const auto depths = LoadStandardDepths(store);
    EXPECT_EQ(depths.front(), 670);
    EXPECT_EQ(depths.back(), 990);
    EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end()));
}

TEST(AppSettings, StandardTemperatureLoadingRules) {
    // Standard temperatures are read from text only, with either separator. Places not stored keep
    // their defaults, which run 20, 19, … 1, so position 8 stays 13.
    MemorySettingsStore store;
    store.WriteString("VX800StdTemp", "1", "25.5");
    store.WriteString("VX800StdTemp", "2", "18,25");
    store.WriteString("VX800StdTemp", "3", "-999");     // keeps 18
    store.WriteString("VX800StdTemp", "4", "");         // keeps 17
    store.WriteString("VX800StdTemp", "5", "warm");     // keeps 16
    store.WriteString("VX800StdTemp", "6", "-999.00");  // not the marker text: taken
    store.WriteInteger("VX800StdTemp", "7", 5);         // not a string: keeps 14
    store.WriteString("VX800StdTemp", "20", "-1.5");
    const auto t = ReadAppSettings(store).StdTemps;
    EXPECT_EQ(t[0], 25.5);
    EXPECT_EQ(t[1], 18.25);
    EXPECT_EQ(t[2], 18);
    EXPECT_EQ(t[3], 17);
    EXPECT_EQ(t[4], 16);
    EXPECT_EQ(t[5], -999);
    EXPECT_EQ(t[6], 14);
    EXPECT_EQ(t[7], 13);
    EXPECT_EQ(t[19], -1.5);
}

TEST(AppSettings, DepthSectionLoadingRules) {
    struct Case {
        const char* What;
        std::vector<std::pair<const char*, SettingValue>> Stored;
        std::array<DepthSection, 3> Expected;
    };
    // Increments are text with either separator, and zero, negative or non-numeric increments keep
    // the default. A start of -999 or below keeps the default, while -998 is taken even as text.
    // Section 3 can only be active when section 2 is.
    const Case cases[] = {
        {"starts, increments and activity",
         {{"Min2", std::int32_t{10}},
          {"Min3", std::int32_t{80}},
          {"Intv1", std::string("0,5")},
          {"Intv2", std::string("2")},
          {"Intv3", std::string("20.5")},
          {"Active3", std::int32_t{0}}},
         {DepthSection{0, 0.5, true}, DepthSection{10, 2, true}, DepthSection{80, 20.5, false}}},
        {"unusable values keep the defaults",
         {{"Min2", std::int32_t{-999}},
          {"Min3", std::int32_t{-1000}},
          {"Intv1", std::string("0")},
          {"Intv2", std::string("-3")},
          {"Intv3", std::string("wide")}},
         DefaultDepthSections()},
        {"section 3 only with section 2",
         {{"Active2", std::int32_t{0}}, {"Active3", std::int32_t{1}}},
         {DepthSection{0, 0.1, true}, DepthSection{5, 1, false}, DepthSection{50, 10, false}}},
        {"start -998 is taken",
         {{"Min2", std::string("-998")}},
         {DepthSection{0, 0.1, true}, DepthSection{-998, 1, true}, DepthSection{50, 10, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MemorySettingsStore store;
        for (const auto& [name, v] : c.Stored)
            store.Write("VX800StdDepthSect", name, v);
        EXPECT_EQ(ReadAppSettings(store).Sections, c.Expected);
    }
}

TEST(AppSettings, StandardListsAreStoredInTheirFormats) {
    MemorySettingsStore store;
    // Temperatures are stored as text with two decimals. Depths are stored as int32 values, from 1
    // to 33.
    std::array<double, 20> temps = DefaultStdTemps();
    temps[0] = 20;
    temps[1] = 3.14159;
    temps[2] = -1.5;
    StoreStandardTemperatures(temps, store);
    EXPECT_EQ(store.Read("VX800StdTemp", "1"), SettingValue(std::string("20.00")));
    EXPECT_EQ(store.Read("VX800StdTemp", "2"), SettingValue(std::string("3.14")));
    EXPECT_EQ(store.Read("VX800StdTemp", "3"), SettingValue(std::string("-1.50")));
    EXPECT_EQ(store.Values("VX800StdTemp").size(), 20u);

    std::array<int, 33> depths = kDefaultStdDepths;
    depths[32] = 600;
    StoreStandardDepths(depths, store);
    EXPECT_EQ(store.Read("VX800StdDepth", "33"), SettingValue(std::int32_t{600}));
    EXPECT_EQ(LoadStandardDepths(store), depths);

    // Increments are stored as text with one decimal: 0.25 gives "0.2" and 12.36 gives "12.4".
    // Starts are stored as integers, 5.4 giving 5 and 2.5 giving 2. Section 1 has neither a start
    // nor an activity written.
    StoreDepthSections(
        {DepthSection{0, 0.25, true}, DepthSection{5.4, 12.36, false}, DepthSection{2.5, 2, true}},
        store);
    EXPECT_EQ(store.Read("VX800StdDepthSect", "Intv1"), SettingValue(std::string("0.2")));
    EXPECT_EQ(store.Read("VX800StdDepthSect", "Intv2"), SettingValue(std::string("12.4")));
    EXPECT_EQ(store.Read("VX800StdDepthSect", "Intv3"), SettingValue(std::string("2.0")));
    EXPECT_EQ(store.Read("VX800StdDepthSect", "Min2"), SettingValue(std::int32_t{5}));
    EXPECT_EQ(store.Read("VX800StdDepthSect", "Min3"), SettingValue(std::int32_t{2}));  // to even
    EXPECT_EQ(store.Read("VX800StdDepthSect", "Active2"), SettingValue(std::int32_t{0}));
    EXPECT_EQ(store.Read("VX800StdDepthSect", "Active3"), SettingValue(std::int32_t{1}));
    EXPECT_FALSE(store.HasValue("VX800StdDepthSect", "Min1"));
    EXPECT_FALSE(store.HasValue("VX800StdDepthSect", "Active1"));
    const auto sections = LoadDepthSections(store);
    // Loading gives back the rounded values, not the ones passed in.
    EXPECT_EQ(sections[1], (DepthSection{5, 12.4, false}));
    // Active3 was stored as 1, but it loads inactive because section 2 is off.
    EXPECT_FALSE(sections[2].Active);  // section 2 is off
}

TEST(AppSettings, EndOfRunWritesExactlyItsList) {
    AppSettings s = EverythingChanged();
    MemorySettingsStore store;
    WriteEndOfRunSettings(s, store);
    std::set<std::string> written;
    for (const std::string& section : store.Sections())
        for (const auto& [name, value] : store.Values(section))
            written.insert(section + "/" + name);
    std::set<std::string> expected = {
        "RefInst/Port",
        "Comm/IP",
        "Comm/TCPPort",
        "AuxComm/IP",
        "AuxComm/UDPPort",
        "Settings/GPSstringHeader",
        "Directory/Vx800",
        "Directory/CalRaw",
        "Settings/Density",
        "Settings/SaveGPS",
        "Settings/OnlySelected",
        "Settings/Average",
        "Settings/GPS",
        "Settings/DepthInMeters",
        "Settings/AvgInStdDepthSect",
        "Settings/ShowDypSectSnitt",
        "Settings/StdDypAvgMax",
        "Settings/StdDypAvgTime",
        "Settings/DepthType",
        "Settings/ExportLocale",
        "Settings/OxUnit",
        "Settings/TurbUnit",
    };
    // 'a' to 'j' are ten letters, one for each history slot of each link.
    for (char c = 'a'; c <= 'j'; ++c) {
        expected.insert(std::string("Comm/IP") + c);
        expected.insert(std::string("AuxComm/IP") + c);
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(store.Read("Settings", "DepthInMeters"), SettingValue(std::int32_t{1}));
    EXPECT_EQ(store.Read("Comm", "IPj"), SettingValue(std::string("10.0.1.9")));
    s.DepthType = 0;
    WriteEndOfRunSettings(s, store);
    EXPECT_EQ(store.Read("Settings", "DepthInMeters"), SettingValue(std::int32_t{0}));
}

TEST(AppSettings, VxHeadingIsWrittenBackAsAnInteger) {
    MemorySettingsStore store;
    // Stored as text, the way an import leaves it. Loading turns it into an int32 in the store.
    store.WriteString("Settings", "VxHeading", "0");  // as imported
    EXPECT_FALSE(LoadAppSettings(store).VxHeading);
    EXPECT_EQ(store.Read("Settings", "VxHeading"), SettingValue(std::int32_t{0}));
    MemorySettingsStore plain;
    // With nothing stored the default is true, and ReadAppSettings does not add the value to the
    // store.
    EXPECT_TRUE(ReadAppSettings(plain).VxHeading);
    EXPECT_FALSE(plain.HasValue("Settings", "VxHeading"));  // reading alone writes nothing
}

// With no value stored, CalRaw and Lx560 FilePath take the Vx800 folder. A stored empty string is
// kept as empty.
TEST(AppSettings, FoldersDefaultToTheMeasurementFolder) {
    MemorySettingsStore store;
    store.WriteString("Directory", "Vx800", "/data/ctd");
    AppSettings s = ReadAppSettings(store);
    EXPECT_EQ(s.CalRawDirectory, "/data/ctd");
    EXPECT_EQ(s.Lx560FilePath, "/data/ctd");
    store.WriteString("Directory", "CalRaw", "/data/cal");
    store.WriteString("Lx560", "FilePath", "");
    s = ReadAppSettings(store);
    EXPECT_EQ(s.CalRawDirectory, "/data/cal");
    EXPECT_EQ(s.Lx560FilePath, "");
}

TEST(AppSettings, GpsHeaderOutsideTheListIsIgnored) {
    // Headers outside the accepted list, including lowercase spellings, fall back to GPGGA.
    const std::pair<const char*, const char*> cases[] = {
        {"GPRMC", "GPRMC"}, {"PGGLL", "PGGLL"}, {"GPXYZ", "GPGGA"}, {"gprmc", "GPGGA"}};
    for (const auto& [stored, expected] : cases) {
        MemorySettingsStore store;
        store.WriteString("Settings", "GPSstringHeader", stored);
        EXPECT_EQ(ReadAppSettings(store).GpsStringHeader, expected);
    }
}

}  // namespace
}  // namespace vx
