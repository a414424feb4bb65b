// The rules run over what the reads stored: the samples of a moored
// station's CTS files (columns found by name, a window of time, several
// files) and a buoy's profile files, with the warning and alarm minutes
// the rules give for a value above its limit at every 1-minute sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "alerts/AlertReplay.h"
#include "stations/T55Samples.h"
#include "support/TempDir.h"

namespace vx {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

// 2025-01-01 12:00 plus `minute`, as a sample line writes it.
std::string At(int minute) {
    char text[32];
    std::snprintf(text, sizeof text, "2025-01-%02d %02d:%02d:00", 1 + (12 * 60 + minute) / 1440,
                  (12 * 60 + minute) / 60 % 24, (12 * 60 + minute) % 60);
    return text;
}

TDateTime Time(int minute) {
    return *EncodeDate(2025, 1, 1) + 0.5 + minute * kMinute;
}

// A CTS file with one sample a minute from `first` to `last`; `turb(m)` the turbidity.
void WriteCts(const std::string& path, int first, int last, double (*turb)(int)) {
    std::string text =
        "#T55 moored station: CTD\r\n#Supply voltage, 12.4 V\r\n"
        "#Date - Time - Press - Temp - Turb - Fluor - Oxygen\r\n";
    for (int m = first; m <= last; ++m) {
        char values[96];
        std::snprintf(values, sizeof values, " %.2f 8.125 %.2f 1,50 95.0\r\n", 3.0 + m / 100.0,
                      turb(m));
        text += At(m) + values;
    }
    test::WriteBytes(path, text);
}

TEST(T55Samples, TheColumnsAreFoundByNameAcrossFilesAndWindow) {
    test::TempDir dir;
    WriteCts(dir / "F_20241201_000000_CTS.txt", -30, 5, [](int m) { return 1.0 + m; });
    WriteCts(dir / "F_20250101_120600_CTS.txt", 6, 9, [](int) { return -999.0; });
    test::WriteBytes(dir / "F_20250101_120600_CURR.txt", "2025-01-01 12:07:00 9 9 9 9\r\n");
    test::WriteBytes(dir / "G_20250101_120600_CTS.txt", "2025-01-01 12:07:00 9 9 9 9\r\n");
    EXPECT_EQ(T55DataFiles(dir.Path(), "F").size(), 2u);
    const std::vector<T55Sample> s = ReadT55Samples(dir.Path(), "F", Time(2), Time(8));
    ASSERT_EQ(s.size(), 6u);  // minutes 3 to 8
    EXPECT_NEAR(s[0].Time, Time(3), 1e-9);
    EXPECT_DOUBLE_EQ(s[0].Pressure, 3.03);
    EXPECT_DOUBLE_EQ(s[0].Turbidity, 4.0);
    EXPECT_DOUBLE_EQ(s[0].Fluorescence, 1.5);  // a comma reads as a decimal point
    EXPECT_DOUBLE_EQ(s[0].Oxygen, 95.0);
    EXPECT_DOUBLE_EQ(s[5].Turbidity, -999.0);
    EXPECT_NEAR(s[5].Time, Time(8), 1e-9);
}

// Found by the fuzzer: the separators of a time stamp are not read, so
// the samples are ordered and told apart by their time, not their text.
TEST(T55Samples, SamplesAreOrderedAndMergedByTimeWhateverTheSeparators) {
    const std::string text =
        "#Date - Time - Press - Temp - Turb\r\n"
        "2025-01=01 12:02:00 3.02 8.1 2.0\r\n"
        "2025-01-01 12:01:00 3.01 8.1 1.0\r\n"
        "2025-01-01 12:02:00 3.02 8.1 2.0\r\n";
    const std::vector<T55Sample> s = T55SamplesOfText(text, Time(0), Time(5));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0].Time, Time(1), 1e-9);
    EXPECT_NEAR(s[1].Time, Time(2), 1e-9);
    EXPECT_DOUBLE_EQ(s[1].Turbidity, 2.0);
}

double High(int) {
    return 12.5;
}

TEST(AlertReplay, AValueAboveItsLimitEveryMinuteWarnsAtElevenAndAlarmsEveryTen) {
    test::TempDir dir;
    WriteCts(dir / "F_20250101_120000_CTS.txt", 0, 45, High);
    StationTable table(1);
    table[0].S.Name = "Fjord";
    table[0].S.Prefix = "F";
    table[0].S.Folder = dir.Path() + "/";
    AlertConfig c;
    c.Rules.ActiveDiff = {false, false, false};
    c.Rules.ActiveMax = {true, false, false};
    const AlertReplay r = ReplayAlerts(table, c, AlertNamesFor(1), Time(-1), Time(45), {});
    std::vector<std::pair<int, std::string>> got;
    for (const ReplayedAlert& a : r.Alerts)
        got.emplace_back(static_cast<int>(std::lround((a.At - Time(0)) * 1440)), a.Message.Subject);
    const std::vector<std::pair<int, std::string>> want = {{11, "Fjord: First warning."},
                                                           {21, "Fjord: Alarm!"},
                                                           {31, "Fjord: Alarm!"},
                                                           {41, "Fjord: Alarm!"}};
    EXPECT_EQ(got, want);
    ASSERT_FALSE(r.Alerts.empty());
    const std::string line = "Alarm: Max T (NTU) limit: 10.00. Meassured maximum: 12.50 NTU. \r\n";
    EXPECT_EQ(r.Alerts[0].Message.Body.substr(0, line.size()), line);
    EXPECT_EQ(r.Stations[0].Reads, 46);
    EXPECT_EQ(r.Stations[0].State, AlertState::Alarm);
    EXPECT_FALSE(r.Alerts.back().Last);  // the last read (minute 45) sent nothing

    // Up to minute 41 the alarm is due at the last read.
    const AlertReplay upTo41 = ReplayAlerts(table, c, AlertNamesFor(0), Time(-1), Time(41), {});
    ASSERT_EQ(upTo41.Alerts.size(), 4u);
    EXPECT_TRUE(upTo41.Alerts.back().Last);
}

TEST(AlertReplay, ASlaveIsComparedWithItsReferenceAndAnUnknownReferenceRaisesNothing) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "ref");
    std::filesystem::create_directories(dir / "slave");
    // The reference is unknown for the first 20 minutes, then reads 1.0.
    WriteCts(dir / "ref/R_20250101_120000_CTS.txt", 0, 40,
             [](int m) { return m < 20 ? -999.0 : 1.0; });
    WriteCts(dir / "slave/S_20250101_120000_CTS.txt", 0, 40, [](int) { return 2.5; });
    StationTable table(2);
    table[0].S.Name = "Ref";
    table[0].S.Prefix = "R";
    table[0].S.Folder = dir / "ref/";
    table[0].S.Relation = StationRelation::Reference;
    table[1].S.Name = "Slave";
    table[1].S.Prefix = "S";
    table[1].S.Folder = dir / "slave/";
    table[1].S.Relation = StationRelation::Slave;
    const AlertReplay r =
        ReplayAlerts(table, AlertConfig{}, AlertNamesFor(0), Time(-1), Time(40), {1});
    ASSERT_EQ(r.Alerts.size(), 1u);
    // Exceeding from minute 20 on: the warning at 31, no alarm before 41.
    EXPECT_NEAR(r.Alerts[0].At, Time(31), 1e-9);
    const std::string lines = "Alarm: Ref T (FTU): 1.00 FTU. Value: 2.50 FTU. \r\n\r\nOne";
    EXPECT_EQ(r.Alerts[0].Message.Body.substr(0, lines.size()), lines);
    EXPECT_EQ(r.Stations[1].State, AlertState::Warning);
    EXPECT_EQ(r.Stations[0].Reads, 0);  // read for its slave only
}

TEST(AlertReplay, EveryBuoyProfileInTheWindowIsOneRead) {
    test::TempDir dir;
    const std::string profile = "#Profile: 7\r\nProfile no: 7\r\nN1 P2.0 OT11.5 OF1 OX90\r\n";
    test::WriteBytes(dir / "B_20250101_120000.txt", profile);
    test::WriteBytes(dir / "B_20250101_130000.txt", profile);
    test::WriteBytes(dir / "B_20250101_140000.txt", "#Profile: 9\r\nN1 P2.0 OT1.5 OF1 OX90\r\n");
    test::WriteBytes(dir / "B_notes.txt", profile);
    StationTable table(1);
    table[0].S.Name = "Buoy";
    table[0].S.Type = StationType::QMS2;
    table[0].S.Prefix = "B";
    table[0].S.Folder = dir.Path() + "/";
    AlertConfig c;
    c.Rules.ActiveMax = {true, false, false};
    AlertReplay r = ReplayAlerts(table, c, AlertNamesFor(0), Time(-1), Time(90), {});
    // A buoy alarms at once, and again an hour later.
    ASSERT_EQ(r.Alerts.size(), 2u);
    EXPECT_EQ(r.Alerts[0].Message.Subject, "Buoy: Alarm!");
    EXPECT_NEAR(r.Alerts[1].At, Time(60), 1e-9);
    EXPECT_TRUE(r.Alerts[1].Last);
    EXPECT_EQ(r.Stations[0].Reads, 2);
    r = ReplayAlerts(table, c, AlertNamesFor(0), Time(-1), Time(150), {});
    EXPECT_EQ(r.Stations[0].State, AlertState::Normal);
}

// A station that sends every 10 minutes until 12:20 and again from 13:40:
// silent after three intervals without a sample (12:50), warned after the
// waiting time of the rules (13:00), told when it sends again.
TEST(AlertReplay, AStationThatStoppedSendingIsToldAndSoIsItsReturn) {
    test::TempDir dir;
    std::string text = "#Date - Time - Press - Temp - Turb - Fluor - Oxygen\r\n";
    for (const int m : {0, 10, 20, 100, 110, 120})
        text += At(m) + " 3.00 8.125 1.00 1.50 95.0\r\n";
    test::WriteBytes(dir / "F_20250101_120000_CTS.txt", text);
    StationTable table(1);
    table[0].S.Name = "Fjord";
    table[0].S.Prefix = "F";
    table[0].S.Folder = dir.Path() + "/";
    table[0].S.Interval = 10;
    AlertConfig c;
    c.Silence.SilentStation = true;

    // Up to 13:30: the warning, due now while the station is still silent.
    AlertReplay r = ReplayAlerts(table, c, AlertNamesFor(0), Time(-1), Time(90), {});
    ASSERT_FALSE(r.Alerts.empty());
    const ReplayedAlert& first = r.Alerts.front();
    EXPECT_EQ(first.Message.Subject, "Fjord: First warning.");
    EXPECT_EQ(first.Message.Body.substr(0, 41), "Alarm: No data since 2025-01-01 12:20. \r\n");
    EXPECT_GE(first.At, Time(60) - 1e-9);
    EXPECT_LE(first.At, Time(61) + 1e-9);
    EXPECT_EQ(r.Stations[0].Reads, 3);

    // Up to 14:00: the return at the sample of 13:40 closes it.
    r = ReplayAlerts(table, c, AlertNamesFor(0), Time(-1), Time(120), {});
    ASSERT_GE(r.Alerts.size(), 2u);
    const ReplayedAlert& back = r.Alerts.back();
    EXPECT_EQ(back.Message.Subject, "Fjord: Back to normal.");
    EXPECT_NEAR(back.At, Time(100), 1e-9);
    EXPECT_EQ(back.Message.Body.substr(0, 46), "Info: Data again since 2025-01-01 13:40. \r\n");
    EXPECT_FALSE(back.Last);

    // A window that begins in the silence still knows when it began.
    r = ReplayAlerts(table, c, AlertNamesFor(0), Time(55), Time(90), {});
    ASSERT_FALSE(r.Alerts.empty());
    EXPECT_EQ(r.Alerts.front().Message.Subject, "Fjord: First warning.");
    EXPECT_EQ(r.Stations[0].Reads, 0);

    // Switched off, the same replay says nothing.
    c.Silence.SilentStation = false;
    EXPECT_TRUE(ReplayAlerts(table, c, AlertNamesFor(0), Time(-1), Time(90), {}).Alerts.empty());
}

}  // namespace
}  // namespace vx
