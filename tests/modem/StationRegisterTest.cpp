// The station register: its binary records byte by byte, the older layout,
// damaged files, how a station is reached, readout names and daily rules.
#include "modem/StationRegister.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "support/TempDir.h"

namespace vx {
namespace {

// A byte string from a list of numbers and text pieces.
struct Bytes {
    std::string s;
    // n appends each int as one char, t appends text and zeros appends NUL padding; all return
    // *this so calls chain.
    Bytes& n(std::initializer_list<int> bytes) {
        for (const int b : bytes)
            s += static_cast<char>(b);
        return *this;
    }
    Bytes& t(std::string_view text) {
        s += text;
        return *this;
    }
    Bytes& zeros(std::size_t count) {
        s.append(count, '\0');
        return *this;
    }
};

// The record of the register file for station H1 as laid out by hand.
std::string H1Record() {
    // Version 1 at byte 0, code length and four code bytes, next file number in two bytes low
    // first, weekday mask byte, month-day mask in four bytes low first, name length and a 40-byte
    // field, phone length and a 100-byte field: 155 bytes.
    Bytes b;
    b.n({1}).n({4}).t("H1__").n({7, 0}).n({0x03}).n({0x01, 0x00, 0x00, 0x40});
    b.n({5}).t("Fjord").zeros(40 - 5);
    b.n({10}).t("5551234567").zeros(100 - 10);
    return b.s;
}

StationRecord H1() {
    StationRecord s;
    s.Code = "H1__";
    s.NextFileNo = 7;
    // Weekday bit n is day n counted from Sunday as 0; month-day bit d-1 is day d, so 0x40000001
    // sets the 1st and the 31st.
    s.Weekdays = 0x03;          // Sunday and Monday
    s.MonthDays = 0x40000001u;  // the 1st and the 31st
    s.Name = "Fjord";
    s.Phone = "5551234567";
    return s;
}

TEST(StationRegisterFile, RecordIsLaidOutByteByByte) {
    const std::string expected = H1Record();
    ASSERT_EQ(expected.size(), 155u);
    EXPECT_EQ(EncodeRegister({H1()}), expected);
    // Two back-to-back records decode to two equal stations with no bytes left over.
    const RegisterContent c = DecodeRegister(expected + expected);
    ASSERT_EQ(c.Stations.size(), 2u);
    EXPECT_EQ(c.Stations[0], H1());
    EXPECT_EQ(c.IgnoredBytes, 0u);
    EXPECT_FALSE(c.UnknownVersion);
}

TEST(StationRegisterFile, DamagedRecordsAreReadSafely) {
    std::string r = H1Record();
    // Byte 8 is the weekday mask, 12 the top byte of the month mask, 13 the name length and 54 the
    // phone length; decoding drops bit 7 and bit 31 and caps each length at its field size.
    r[8] = static_cast<char>(0x83);   // bit 7 of the weekdays
    r[12] = static_cast<char>(0xC0);  // bit 31 of the days of the month
    r[13] = static_cast<char>(200);   // name length beyond its 40 characters
    r[54] = static_cast<char>(255);   // phone length beyond its 100 characters
    // The trailing 100 bytes are shorter than a record, so they are counted as ignored rather than
    // decoded.
    const RegisterContent c = DecodeRegister(r + r.substr(0, 100));
    ASSERT_EQ(c.Stations.size(), 1u);
    EXPECT_EQ(c.IgnoredBytes, 100u);  // the partial record
    const StationRecord& s = c.Stations[0];
    EXPECT_EQ(s.Weekdays, 0x03);
    EXPECT_EQ(s.MonthDays, 0x40000001u);
    EXPECT_EQ(s.Name.size(), 40u);
    EXPECT_EQ(s.Name.substr(0, 5), "Fjord");
    EXPECT_EQ(s.Phone.size(), 100u);
}

TEST(StationRegisterFile, UnknownVersionLoadsNothing) {
    // Any version byte other than 1 rejects the whole file; a record whose first byte is 0 is not
    // flagged unknown.
    for (const int version : {2, 7, 255}) {
        std::string r = H1Record();
        r[0] = static_cast<char>(version);
        const RegisterContent c = DecodeRegister(r);
        EXPECT_TRUE(c.UnknownVersion) << version;
        EXPECT_TRUE(c.Stations.empty()) << version;
    }
    EXPECT_FALSE(DecodeRegister(std::string(155, '\0')).UnknownVersion);
}

TEST(StationRegisterFile, FileNumberDoesNotWrapAt32767) {
    StationRecord s = H1();
    // The file number is kept as an unsigned 16-bit value, so 32768 to 65535 survive the round
    // trip.
    for (const int n : {32767, 32768, 40000, 65535}) {
        s.NextFileNo = n;
        EXPECT_EQ(DecodeRegister(EncodeRegister({s})).Stations.at(0).NextFileNo, n);
    }
    s.NextFileNo = 70000;  // beyond 16 bits: stays at the largest number
    EXPECT_EQ(DecodeRegister(EncodeRegister({s})).Stations.at(0).NextFileNo, 65535);
}

TEST(StationRegisterFile, OldLayoutIsRead) {
    Bytes b;
    // The older layout is 51 bytes: an unread byte, length-prefixed name in 20 bytes at 1, phone
    // in 16 at 22, code in 4 at 39, file number low byte first at 44, weekday byte at 46 and
    // month-day mask at 47.
    b.n({9});                             // not read
    b.n({5}).t("Fjord").zeros(20 - 5);    // name at 1
    b.n({7}).t("5551234").zeros(16 - 7);  // phone at 22
    b.n({2}).t("H1").zeros(2);            // code at 39
    b.n({0x10, 0x27});                    // 10000 at 44
    b.n({0x41});                          // Sunday and Saturday at 46
    b.n({0x02, 0x00, 0x00, 0x00});        // the 2nd at 47
    ASSERT_EQ(b.s.size(), 51u);
    // The three bytes after the one full record are ignored.
    const RegisterContent c = DecodeOldRegister(b.s + "xyz");
    ASSERT_EQ(c.Stations.size(), 1u);
    EXPECT_EQ(c.IgnoredBytes, 3u);
    const StationRecord& s = c.Stations[0];
    EXPECT_EQ(s.Name, "Fjord");
    EXPECT_EQ(s.Phone, "5551234");
    EXPECT_EQ(s.Code, "H1");
    EXPECT_EQ(s.NextFileNo, 10000);
    EXPECT_EQ(s.Weekdays, 0x41);
    EXPECT_EQ(s.MonthDays, 2u);
}

TEST(StationRegisterFile, LoadsTheOldFileAndWritesTheNewOne) {
    test::TempDir dir;
    StationRegister reg(dir.Path());
    std::string message;
    // With neither file present Load succeeds with an empty register.
    EXPECT_TRUE(reg.Load(message));  // neither file: empty
    EXPECT_TRUE(reg.Stations.empty());

    Bytes old;
    // One old-layout record for "Bay" with code "BAY_", file number 5 and only Sunday set, 51
    // bytes in all.
    old.zeros(1).n({3}).t("Bay").zeros(17).n({0}).zeros(16).n({4}).t("BAY_").n({5, 0}).n({1}).n(
        {0, 0, 0, 0});
    test::WriteBytes(dir / "VX800REG.DBS", old.s);
    ASSERT_TRUE(reg.Load(message)) << message;
    ASSERT_EQ(reg.Stations.size(), 1u);
    EXPECT_EQ(reg.Stations[0].Name, "Bay");
    EXPECT_EQ(reg.Stations[0].NextFileNo, 5);

    // Save always writes the new layout under the new file name, whichever file was loaded.
    ASSERT_TRUE(reg.Save(message)) << message;
    const std::string written = test::ReadBytes(dir / "VX800REGdb.DBS");
    ASSERT_EQ(written.size(), 155u);
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(written.substr(1, 5), std::string("\x04"
                                                "BAY_"));

    // The new file wins over the old one from now on.
    test::WriteBytes(dir / "VX800REG.DBS", std::string());
    // The old file is now empty yet one station still loads, because the new file is read first.
    ASSERT_TRUE(reg.Load(message));
    EXPECT_EQ(reg.Stations.size(), 1u);

    std::string bad = written;
    // An unknown version in the new file makes Load fail with this message and leaves the register
    // empty.
    bad[0] = 2;
    test::WriteBytes(dir / "VX800REGdb.DBS", bad);
    EXPECT_FALSE(reg.Load(message));
    EXPECT_EQ(message, "Database file version is unknown.");
    EXPECT_TRUE(reg.Stations.empty());
}

TEST(StationRegisterFile, UnwritableRegisterIsReported) {
    test::TempDir dir;
    StationRegister reg(dir / "missing-folder");
    reg.Stations.push_back(H1());
    std::string message;
    // The folder does not exist, and the message names the full path of the register file.
    EXPECT_FALSE(reg.Save(message));
    EXPECT_NE(message.find("missing-folder/VX800REGdb.DBS"), std::string::npos) << message;
}

TEST(StationRegisterEdit, AddChecksTheCode) {
    StationRegister reg;
    std::string message;
    EXPECT_FALSE(reg.Add("Fjord", "", message));
    EXPECT_EQ(message, "Station code empty");
    // Codes are uppercased and padded with underscores to four characters, and uniqueness is
    // checked after padding, so "H1" clashes with "H1__".
    ASSERT_TRUE(reg.Add("Fjord", "h1", message));
    EXPECT_EQ(reg.Stations.back().Code, "H1__");
    EXPECT_EQ(reg.Stations.back().NextFileNo, 0);
    EXPECT_TRUE(reg.Stations.back().Phone.empty());
    EXPECT_FALSE(reg.Add("Other", "H1", message));
    EXPECT_EQ(message, "Station code must be unique!");
    EXPECT_EQ(reg.Find("H1__"), 0);
    // Both take the first four characters, uppercased.
    EXPECT_EQ(ProposedCode("fjordstation"), "FJOR");
    EXPECT_EQ(StationCode("abcdef"), "ABCD");
}

TEST(StationLinks, PhoneFieldChoosesTheWay) {
    struct Case {
        std::string phone;
        LinkKind kind;
        std::string number, host;
        int port;
    };
    // Blank or empty means a direct link and digits a modem number; a host gets port 10001 unless
    // a numeric port within range follows the colon.
    const Case cases[] = {
        {"", LinkKind::Direct, "", "", 10001},
        {"   ", LinkKind::Direct, "", "", 10001},
        {"5551234", LinkKind::Modem, "5551234", "", 10001},
        {"10.0.0.5", LinkKind::Network, "", "10.0.0.5", 10001},
        {"10.0.0.5:4001", LinkKind::Network, "", "10.0.0.5", 4001},
        {"buoy.example.org:abc", LinkKind::Network, "", "buoy.example.org", 10001},
        {"10.0.0.5:99999", LinkKind::Network, "", "10.0.0.5", 10001},
        // A long port field is refused before its number can overflow.
        {"10.0.0.5:40000000000000000000", LinkKind::Network, "", "10.0.0.5", 10001},
    };
    for (const Case& c : cases) {
        const StationLink l = ParseStationLink(c.phone);
        EXPECT_EQ(l.Kind, c.kind) << c.phone;
        EXPECT_EQ(l.Number, c.number) << c.phone;
        EXPECT_EQ(l.Host, c.host) << c.phone;
        EXPECT_EQ(l.Port, c.port) << c.phone;
    }
}

TEST(StationReadout, BaseNames) {
    struct Case {
        std::string code;
        int number;
        std::string expected;
    };
    // The number is padded with underscores to four digits and put after the unpadded code, so
    // "H1" and 7 give "H1___7"; longer numbers are not cut.
    const Case cases[] = {
        {"H1", 7, "out/H1___7"},        {"H1", 123, "out/H1_123"},
        {"ABCD", 1234, "out/ABCD1234"}, {"ABCD", 12345, "out/ABCD12345"},
        {"../x", 1, "out/___x___1"},  // a code from a file never leads out of the folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadoutBaseName("out", c.code, c.number), c.expected) << c.code;
}

TEST(StationReadout, DailyRuleTakesWeekdayOrDayOfMonth) {
    using namespace std::chrono;
    // Sunday 5 January 2025, checked against the standard library's calendar.
    const TDateTime sunday = *EncodeDate(2025, 1, 5);
    // The standard calendar confirms the date is a Sunday, numbered 0 as WeekdayOf numbers it; 8
    // January is then 3.
    ASSERT_EQ(weekday(sys_days(year{2025} / January / 5)).c_encoding(), 0u);
    EXPECT_EQ(WeekdayOf(sunday), 0);
    EXPECT_EQ(WeekdayOf(*EncodeDate(2025, 1, 8)), 3);

    StationRecord byWeekday, byDay, neither;
    // Either rule alone is enough: bit 0 of Weekdays matches Sunday, bit 4 of MonthDays matches
    // the 5th.
    byWeekday.Weekdays = 1u << 0;
    byDay.MonthDays = 1u << (5 - 1);
    neither.Weekdays = 1u << 1;         // Monday
    neither.MonthDays = 1u << (6 - 1);  // the 6th
    EXPECT_TRUE(CalledOnDay(byWeekday, sunday));
    EXPECT_TRUE(CalledOnDay(byDay, sunday));
    EXPECT_FALSE(CalledOnDay(neither, sunday));
    EXPECT_TRUE(CalledOnDay(neither, *EncodeDate(2025, 1, 6)));
}

TEST(StationRegisterExport, FixedColumns) {
    StationRecord s = H1();
    s.NextFileNo = 42;
    const std::string text = RegisterExportText({s});
    // After the header, the code and a space, the name is padded to 41 columns, the phone to 101,
    // and the file number right-aligned in four, each line ending in CR LF.
    const std::string expected =
        "Kode Stasjon navn         Telefon nr.      Neste filnummer\r\n"
        "H1__ Fjord" +
        std::string(41 - 5, ' ') + "5551234567" + std::string(101 - 10, ' ') + "  42\r\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace vx
