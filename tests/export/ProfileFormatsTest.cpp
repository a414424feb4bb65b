// The profile exports of a small hand-made cast (support/ProfileCast): every
// expected line below is worked out by hand from the cast's table and the
// formats' descriptions, numbers written as literal text.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/FileNames.h"
#include "export/AsvpDialog.h"
#include "export/LybinExport.h"
#include "export/ProfileFile.h"
#include "export/ProfileFormats.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "support/ProfileCast.h"
#include "support/Recording.h"
#include "support/SeawaterReference.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// `text` right-aligned in `width` characters.
std::string R(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

unsigned Xor(const std::string& s) {
    unsigned x = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        x ^= static_cast<unsigned char>(s[i]);
    return x;
}

std::string Hex2(unsigned x) {
    const char* d = "0123456789ABCDEF";
    return {d[(x >> 4) & 15], d[x & 15]};
}

class ProfileFormatsTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    std::string base;

    void Open(int32_t flags = 0x1F, bool position = true, bool upCast = false,
              bool keepUnflagged = false) {
        base = dir / "CAST 1";
        ASSERT_TRUE(test::WriteProfileCast(base, flags, position, keepUnflagged));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        SelectWholeSeries(s, 1);
        s.Sel.UpCast = upCast;
        RecomputeProfileDepths(s);
        ComputeSelectionStats(s);
    }
    std::string Output(int format, ProfileContent content = ProfileContent::Cast,
                       ProfileOptions o = {}) {
        o.Format = format;
        return Concatenated(ProfileOutput(s, cat, o, ProfilePointsOf(s, format, content)));
    }
};

TEST_F(ProfileFormatsTest, DownCastLeavesOutTheBounceAndUpCastReadsUpwards) {
    Open();
    const auto depths = [&](ProfileContent c) {
        std::vector<double> d;
        for (const ProfilePoint& p : BuildProfile(s, s.Sel.SelFirst, s.Sel.SelLast, c))
            d.push_back(p.Depth);
        return d;
    };
    EXPECT_EQ(depths(ProfileContent::Cast), (std::vector<double>{1.20, 2.50, 5.00, 10.76}));
    EXPECT_EQ(depths(ProfileContent::All),
              (std::vector<double>{1.20, 2.50, 2.46, 5.00, 10.76, 3.00}));
    s.Sel.UpCast = true;
    EXPECT_EQ(depths(ProfileContent::Cast), (std::vector<double>{3.00, 10.76}));
}

TEST_F(ProfileFormatsTest, DctWithTheInstrumentHeader) {
    Open();
    const std::string want =
        "CALC, VX810 S/N 1234 SOUND VELOCITY PROFILER\r\n"
        "SAMPLE RATE: 2 SECONDS\r\n"
        // 14 May is day 134 of 2026.
        "DATE:26134 TIME:0830\r\n"
        "FILE NAME: " +
        base +
        " SERIES NO: 1\r\n"
        "DEPTH (M) VELOCITY (M/S)   TEMP (C)\r\n" +
        R("1.20", 11) + " " + R("1490.12", 11) + " " + R("10.1", 11) + " \r\n" + R("2.50", 11) +
        " " + R("1489.46", 11) + " " + R("9.9", 11) + " \r\n" + R("5.00", 11) + " " +
        R("1485.04", 11) + " " + R("8.5", 11) + " \r\n" + R("10.76", 11) + " " + R("1481.26", 11) +
        " " + R("7.3", 11) + " \r\n" + " 0  0  0 \r\n";
    EXPECT_EQ(Output(profile::Dct), want);
}

TEST_F(ProfileFormatsTest, DctWithTheFixedHeaderWhateverTheFile) {
    Open();
    ProfileOptions o;
    o.VxHeading = false;
    const std::string text = Output(profile::Dct, ProfileContent::Cast, o);
    EXPECT_EQ(text.substr(0, text.find(R("1.20", 11))),
              "CALC,3097,14-05-1993,1,meters\r\nAML SOUND VELOCITY PROFILER S/N:3097\r\n"
              "DATE:93134 TIME:0835\r\nDEPTH OFFSET (M):-0001.6\r\n"
              "DEPTH (M) VELOCITY (M/S) TEMP (C)\r\n");
}

TEST_F(ProfileFormatsTest, AsvpHeaderAndRows) {
    Open();
    ProfileOptions o;
    o.Asvp.Lat = 60.3913;
    o.Asvp.Lon = -5.3221;
    o.Asvp.Radius = 500;
    o.Asvp.ValidEnabled = true;
    o.Asvp.ValidFrom = EncodeDateTime({2026, 5, 14, 9, 0, 0, 0}).value();
    o.Asvp.ValidTo = EncodeDateTime({2026, 5, 14, 21, 0, 0, 0}).value();
    // The set's name has a blank: the header's readers split at blanks.
    EXPECT_EQ(Output(profile::Asvp, ProfileContent::Cast, o),
              "( SoundVelocity 1.01 1234 202605140830 60.391300 -5.322100 500 202605140900 "
              "202605142100 CAST_1.VX8 P 4 )\r\n"
              "1.2    1490.1\r\n2.5    1489.5\r\n5.0    1485.0\r\n10.8   1481.3\r\n");
    o = {};
    EXPECT_EQ(Output(profile::AsvpSis, ProfileContent::Cast, o),
              "( SoundVelocity 1.01 1234 202605140830 0 0 0 0 0 CAST_1.VX8 P 4 )\r\n"
              "1.2    1490.12\r\n2.5    1489.46\r\n5.0    1485.04\r\n10.8   1481.26\r\n");
}

TEST_F(ProfileFormatsTest, AsvpLeavesOutADepthItHasWrittenAlready) {
    Open();
    // Given every measurement: 2.50 and 2.46 both read 2.5, so the second
    // is left out, and so is 3.00 on the way up, shallower than 10.8.
    ProfileOptions o;
    o.Format = profile::AsvpSis;
    const std::string text = Concatenated(ProfileOutput(
        s, cat, o, BuildProfile(s, s.Sel.SelFirst, s.Sel.SelLast, ProfileContent::All)));
    EXPECT_EQ(text,
              "( SoundVelocity 1.01 1234 202605140830 0 0 0 0 0 CAST_1.VX8 P 4 )\r\n"
              "1.2    1490.12\r\n2.5    1489.46\r\n5.0    1485.04\r\n10.8   1481.26\r\n");
}

TEST_F(ProfileFormatsTest, SspIsOneDatagramOfDepthTemperatureSalinity) {
    Open();
    // "All selected measurements" (the chooser's choice for SSP) still gives
    // the receiver one cast: the bounce at 2.46 and the way up are left out.
    const std::string text = Output(profile::Ssp, ProfileContent::All);
    EXPECT_EQ(text,
              "$SDS20,00000,0004,083000,14,05,2026,1.20,,10.123,35.01,\r\n"
              "2.50,,9.876,35.02,\r\n5.00,,8.540,35.10,\r\n10.76,,7.260,35.20,\r\n"
              "6023.48,N,00519.33,E,,VX810-SCTDc 810-" +
                  base + " \\\r\n");
    ProfileOptions o;
    o.Format = profile::Ssp;
    EXPECT_EQ(ProfileOutput(s, cat, o, BuildProfile(s, 0, 5, ProfileContent::All)).size(), 1u);
}

TEST_F(ProfileFormatsTest, SspWithConductivityOnlyWritesSiemensPerMetreWithTwoMoreDecimals) {
    Open(0x2 | 0x4 | 0x8 | 0x10, false);
    const std::string text = Output(profile::Ssp);
    // 40.111 mS/cm is 4.0111 S/m; the conductivity column has 2 decimals.
    EXPECT_EQ(text.substr(0, 58), "$SDS30,00000,0004,083000,14,05,2026,1.20,,10.123,4.0111,\r\n");
    EXPECT_NE(text.find(",,,,,VX810-CTDc 810-"), std::string::npos) << text;
}

TEST_F(ProfileFormatsTest, UsrTideProAndCdt) {
    Open();
    std::string head = "VX810 S/N 1234 FILE: CAST 1.VX8 SER: 1";
    head.resize(40, ' ');
    EXPECT_EQ(Output(profile::Usr),
              head + "DATE:2026.05.14 TIME:08:30 SAMPLE RATE: 2 SEC. FILE PATH: " + dir.Path() +
                  "/\r\n1.20,1490.12\r\n2.50,1489.46\r\n5.00,1485.04\r\n10.76,1481.26\r\n");
    EXPECT_EQ(Output(profile::Tide),
              "( Tide 1.00 CAST_1.VX8 1 202605140830 202605140830 )\r\n"
              "202605140830 1.20\r\n202605140830 2.50\r\n202605140830 5.00\r\n"
              "202605140830 10.76\r\n");
    // Means over the six selected: T 53.679 / 6 = 8.9465, S 210.503 / 6 = 35.0838.
    EXPECT_EQ(
        Output(profile::Pro),
        "Raw Data: " + base +
            "\r\n14/05/2026\r\n08:30:00\r\n"
            "Sensordata profiler SCTDc 810 SN 1234\r\nCast: 1, AvT 8.95deg C, AvS 35.08ppt\r\n" +
            R("1.2000", 12) + R("1490.1230", 12) + R("35.0120", 12) + R("10.1230", 12) + "\r\n" +
            R("2.5000", 12) + R("1489.4560", 12) + R("35.0200", 12) + R("9.8760", 12) + "\r\n" +
            R("5.0000", 12) + R("1485.0400", 12) + R("35.1000", 12) + R("8.5400", 12) + "\r\n" +
            R("10.7600", 12) + R("1481.2600", 12) + R("35.2000", 12) + R("7.2600", 12) + "\r\n");
    // 760 mm Hg / 750.0616 = 1.01325 bar; 1.20 dbar / 10 + 1.01325 = 1.13325.
    EXPECT_EQ(Output(profile::Cdt),
              "CTD profile from: CAST 1.VX8 Ser: 1\r\nAtmosphere pressure = 1.01325\r\n"
              "Header and table\r\nmeas,pressure,temp,sal,speed of sound,Depth\r\n"
              "1,1.133,10.123,35.01,1490.12,1.20\r\n2,1.263,9.876,35.02,1489.46,2.50\r\n"
              "3,1.513,8.540,35.10,1485.04,5.00\r\n4,2.089,7.260,35.20,1481.26,10.76\r\n");
}

// The .pro readers split rows at blanks: a missing column would move the
// next value into its place, so a row ends before its first missing value.
TEST_F(ProfileFormatsTest, ProRowsEndBeforeAMissingColumn) {
    const auto rows = [&] {
        const std::string text = Output(profile::Pro);
        std::size_t at = 0;
        for (int line = 0; line < 5; ++line)
            at = text.find("\r\n", at) + 2;
        return text.substr(at);
    };
    // Temperature, pressure and sound velocity: no salinity column, so no
    // temperature after it either.
    Open(0x4 | 0x8 | 0x10);
    EXPECT_EQ(rows(), R("1.2000", 12) + R("1490.1230", 12) + "\r\n" + R("2.5000", 12) +
                          R("1489.4560", 12) + "\r\n" + R("5.0000", 12) + R("1485.0400", 12) +
                          "\r\n" + R("10.7600", 12) + R("1481.2600", 12) + "\r\n");
    // Temperature and pressure only: nothing after the depth.
    Open(0x4 | 0x8);
    EXPECT_EQ(rows(), R("1.2000", 12) + "\r\n" + R("2.5000", 12) + "\r\n" + R("5.0000", 12) +
                          "\r\n" + R("10.7600", 12) + "\r\n");
}

TEST_F(ProfileFormatsTest, S01BlockRunsFromTheSurfaceTo12000Metres) {
    Open();
    std::string want =
        "$SDS01,01234,0006,083000,14,05,2026,"
        "0.00,1490.12,10.12,35.01,\r\n1.20,1490.12,10.12,35.01,\r\n"
        "2.50,1489.46,9.88,35.02,\r\n5.00,1485.04,8.54,35.10,\r\n"
        "10.76,1481.26,7.26,35.20,\r\n12000.00,1481.26,7.26,35.20,\r\n"
        "6023.48,N,00519.33,E,,,TRYX-SCTDc 810";
    want += "*" + Hex2(Xor(want)) + "\\\r\n";
    EXPECT_EQ(Output(profile::S01Block), want);
    // Without a position the receiver cannot derive absorption: depth and
    // sound velocity only (S00), the position fields empty.
    Open(0x1F, false);
    EXPECT_EQ(Output(profile::S01Block).substr(0, 7), "$SDS00,");
}

// What the records hold in a channel the header does not claim is no
// measurement: it never leaves the program.
TEST_F(ProfileFormatsTest, ChannelsTheHeaderDoesNotClaimAreNotWritten) {
    // S C T D recorded; the records also hold the table's sound velocities.
    // The profile takes the Chen-Millero sound velocity of S, T and P
    // instead, as for a record without one.
    Open(0xF, true, false, true);
    std::string rows;
    for (std::size_t i : {0u, 1u, 3u, 4u}) {  // the down-cast, without the bounce
        const test::CastRow& r = test::kCastRows[i];
        char row[64];
        std::snprintf(row, sizeof row, "%-6.1f %.2f\r\n", r.P, ref::SoundVelocity(r.S, r.T, r.P));
        rows += row;
    }
    const std::string asvp = Output(profile::AsvpSis);
    EXPECT_EQ(asvp.substr(asvp.find("\r\n") + 2), rows);

    // Temperature and depth only, the records still holding salinity,
    // conductivity and sound velocity: no salinity in the Kongsberg block
    // (an S00 of depth and sound velocity, 0 where there is none) nor in a
    // sentence, and no sound velocity from the salinity that is not there.
    Open(0xC, true, false, true);
    std::string want =
        "$SDS00,01234,0006,083000,14,05,2026,"
        "0.00,0.00,10.12,,\r\n1.20,0.00,10.12,,\r\n2.50,0.00,9.88,,\r\n"
        "5.00,0.00,8.54,,\r\n10.76,0.00,7.26,,\r\n12000.00,0.00,7.26,,\r\n"
        "6023.48,N,00519.33,E,,,TRYX-TD 810";
    want += "*" + Hex2(Xor(want)) + "\\\r\n";
    EXPECT_EQ(Output(profile::S01Block), want);
    // Reson 8125-s: T 8:4, C/10 8:5, depth 8:3, S 9:4, c 9:3, 0 for the missing.
    EXPECT_EQ(Output(profile::FirstSentence + sonar::Reson8125s),
              " 10.1230, 0.00000,   1.200,   0.0000,    0.000\r\n"
              "  9.8760, 0.00000,   2.500,   0.0000,    0.000\r\n"
              "  8.5400, 0.00000,   5.000,   0.0000,    0.000\r\n"
              "  7.2600, 0.00000,  10.760,   0.0000,    0.000\r\n");
}

TEST_F(ProfileFormatsTest, SentenceFormatsWriteOneLinePerPoint) {
    Open();
    // Reson 8125-s: T 8:4, C/10 8:5, depth 8:3, S 9:4, c 9:3.
    EXPECT_EQ(Output(profile::FirstSentence + sonar::Reson8125s),
              " 10.1230, 4.01110,   1.200,  35.0120, 1490.123\r\n"
              "  9.8760, 4.00220,   2.500,  35.0200, 1489.456\r\n"
              "  8.5400, 3.90120,   5.000,  35.1000, 1485.040\r\n"
              "  7.2600, 3.81000,  10.760,  35.2000, 1481.260\r\n");
    // The echo writes the measurement number.
    EXPECT_EQ(Output(profile::FirstSentence + sonar::TryxEcho), "1\r\n2\r\n4\r\n5\r\n");
}

TEST_F(ProfileFormatsTest, FileNamesAndTheTable) {
    EXPECT_EQ(ProfileFormatOf(0).Filter, "EM1002/EM3000 (*.dct)|*.dct");
    EXPECT_EQ(ProfileFormatOf(7).Title, "Export Kongsberg NavLab CDT profile to file");
    EXPECT_EQ(ProfileFormatOf(15).ListText, "Kongsberg.S01 (.txt)");
    EXPECT_EQ(ProfileFormatOf(15).Filter, "Kongsberg.S01|*.txt");
    EXPECT_EQ(ProfileFormatOf(17).Title, "miniSVS Format 3 to file");
    EXPECT_EQ(WithDefaultExtension("/d/cast", ".asvp"), "/d/cast.asvp");
    EXPECT_EQ(WithDefaultExtension("/d.x/cast.out", ".asvp"), "/d.x/cast.out");
    EXPECT_EQ(WithDefaultExtension("/d.x/cast", ".asvp"), "/d.x/cast.asvp");
}

TEST_F(ProfileFormatsTest, AnEmptyProfileStillHasItsHeader) {
    Open();
    ProfileOptions o;
    o.Format = profile::AsvpSis;
    EXPECT_EQ(Concatenated(ProfileOutput(s, cat, o, {})),
              "( SoundVelocity 1.01 1234 202605140830 0 0 0 0 0 CAST_1.VX8 P 0 )\r\n");
}

TEST_F(ProfileFormatsTest, WritingFailsWithoutTouchingAnOldFileAndNamesIt) {
    const std::string missing = dir / "no such folder/x.asvp";
    const FileResult r = WriteExportFile(missing, "abc");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("no such folder"), std::string::npos) << r.error;
    const std::string file = dir / "x.asvp";
    ASSERT_TRUE(WriteExportFile(file, "abc"));
    EXPECT_EQ(test::ReadBytes(file), "abc");
    // Nothing besides the output is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// The "Enter header info" dialog's OK.
TEST(AsvpDialogTest, ChecksTheFieldsInTurn) {
    struct Case {
        AsvpForm form;
        AsvpField field;
        const char* message;
        double lat, lon;
        int radius;
    };
    const auto form = [](std::string lat, std::string ns, std::string lon, std::string ew,
                         std::string radius) {
        AsvpForm f;
        f.Lat = lat;
        f.LatLetter = ns;
        f.Lon = lon;
        f.LonLetter = ew;
        f.Radius = radius;
        return f;
    };
    const std::vector<Case> cases = {
        {form("60,5", "N", "5.25", "E", "100"), AsvpField::None, "", 60.5, 5.25, 100},
        {form("12.5", "s", "3.5", "w", ""), AsvpField::None, "", -12.5, -3.5, 0},
        {form("", "N", "", "E", "0"), AsvpField::None, "", 0, 0, 0},
        {form("60.1234567", "N", "0", "E", "12.6"), AsvpField::None, "", 60.123457, 0, 13},
        {form("6x", "N", "5", "E", "0"), AsvpField::Lat, kInvalidLatitude, 0, 0, 0},
        {form("6", "N", "5,5,5", "E", "0"), AsvpField::Lon, kInvalidLongitude, 0, 0, 0},
        {form("6", "N", "5", "E", "r"), AsvpField::Radius, kInvalidRadius, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const AsvpCheck r = CheckAsvpForm(c.form);
        EXPECT_EQ(r.Field, c.field) << c.form.Lat << " " << c.form.Lon << " " << c.form.Radius;
        EXPECT_EQ(r.Message, c.message);
        if (c.field == AsvpField::None) {
            ASSERT_TRUE(r.Header);
            EXPECT_DOUBLE_EQ(r.Header->Lat, c.lat);
            EXPECT_DOUBLE_EQ(r.Header->Lon, c.lon);
            EXPECT_EQ(r.Header->Radius, c.radius);
        }
    }
    AsvpForm late = form("1", "N", "1", "E", "0");
    late.ValidEnabled = true;
    late.ValidFrom = 46000.5;
    late.ValidTo = 46000.25;
    EXPECT_EQ(CheckAsvpForm(late).Message, kValidToBeforeFrom);
    late.ValidEnabled = false;
    EXPECT_TRUE(CheckAsvpForm(late).Header);
}

}  // namespace
}  // namespace vx
