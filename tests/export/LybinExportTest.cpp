/*
 * Tests the LYBIN bathy-file export of a small hand-made cast. Each test first opens a freshly
 * written cast, selects all of series 1 and computes its statistics. LybinHeaderFor fills position
 * text that a test may then override. LybinText renders the whole XML file with CRLF line ends
 * from the session, that header and a generation time. LybinAvailable decides from the recorded
 * channels whether the export is offered, and LybinFileName supplies the extension.
 */
#include <gtest/gtest.h>

#include "export/LybinExport.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "support/ProfileCast.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Pads on the left to `width`; text already wider comes back unchanged, e.g. R("1.20", 12) is
// eight blanks then "1.20".
std::string R(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

class LybinExportTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};

    // Each call rewrites the cast at the same path and reopens it, so one test can try several
    // channel flag sets in turn.
    void Open(int32_t flags = 0x1F) {
        const std::string base = dir / "cast";
        ASSERT_TRUE(test::WriteProfileCast(base, flags));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        SelectWholeSeries(s, 1);
        ComputeSelectionStats(s);
    }
};

TEST_F(LybinExportTest, TheDownCastUpToTheTurningPoint) {
    Open();
    ASSERT_TRUE(LybinAvailable(s));
    LybinHeader h = LybinHeaderFor(s);
    EXPECT_EQ(h.LatText, "60.39");
    EXPECT_EQ(h.LatLetter, "N");
    EXPECT_EQ(h.LonText, "5.32");
    EXPECT_EQ(h.LonLetter, "E");
    // The quotes, brackets, ampersand and non-ASCII letter check XML escaping and the single-byte
    // å, and the lowercase "w" comes out as "W".
    h.Observer = "R/V \"Håkon\" <bridge> & co";
    h.LonLetter = "w";
    const TDateTime now = EncodeDateTime({2026, 5, 15, 12, 0, 1, 0}).value();
    // Rows keep measured order, bounce at 2.46 included, and stop at the turning point 10.76,
    // giving NUMDEPTHS 5.
    const std::string want =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<!DOCTYPE BATHYFILE SYSTEM \"BATHYFILE.DTD\">\r\n"
        "<BATHYFILE>\r\n"
        "  <FILEINFO>\r\n"
        "    <FORMATVERSION> 1.0 </FORMATVERSION>\r\n"
        "    <GENERATED> 2026-05-15, 12:00:01 </GENERATED>\r\n"
        "    <LASTUPDATED> 2026-05-15, 12:00:01 </LASTUPDATED>\r\n"
        "  </FILEINFO>\r\n"
        "  <BATHYPROFILE>\r\n"
        "    <STARTDATE> 2026-05-14 </STARTDATE>\r\n"
        "    <STARTTIME> 08:30:00 </STARTTIME>\r\n"
        "    <ENDDATE> 2026-05-14 </ENDDATE>\r\n"
        "    <ENDTIME> 08:30:08 </ENDTIME>\r\n"
        "    <LATITUDE> 60.39N </LATITUDE>\r\n"
        "    <LONGITUDE> 5.32W </LONGITUDE>\r\n"
        "    <OBSERVER> R/V &quot;H\xE5kon&quot; &lt;bridge&gt; &amp; co </OBSERVER>\r\n"
        "    <PROBETYPE> VX810 Sound Velocity Probe </PROBETYPE>\r\n"
        "    <TERMINALDEPTH> 10.76 </TERMINALDEPTH>\r\n"
        "    <NUMDEPTHS> 5 </NUMDEPTHS>\r\n"
        "    <DATA COLUMNS=\"Depth Temperature Salinity SoundVelocity\">\r\n" +
        R("1.20", 12) + R("10.12", 11) + R("35.01", 11) + R("1490.12", 13) + "\r\n" +
        R("2.50", 12) + R("9.88", 11) + R("35.02", 11) + R("1489.46", 13) + "\r\n" +
        R("2.46", 12) + R("9.87", 11) + R("35.02", 11) + R("1489.40", 13) + "\r\n" +
        R("5.00", 12) + R("8.54", 11) + R("35.10", 11) + R("1485.04", 13) + "\r\n" +
        R("10.76", 12) + R("7.26", 11) + R("35.20", 11) + R("1481.26", 13) + "\r\n" +
        "    </DATA>\r\n"
        "  </BATHYPROFILE>\r\n"
        "</BATHYFILE>\r\n";
    EXPECT_EQ(LybinText(s, h, now), want);
}

TEST_F(LybinExportTest, ControlCharactersOfTheObserverAreLeftOut) {
    Open();
    LybinHeader h = LybinHeaderFor(s);
    // The bytes 0x01 and 0x1F are dropped, leaving "abc".
    h.Observer = std::string("a\x01") + "b\x1F" + "c";
    const std::string text = LybinText(s, h, 0);
    EXPECT_NE(text.find("<OBSERVER> abc </OBSERVER>"), std::string::npos);
}

TEST_F(LybinExportTest, OnlyForFilesWithSoundVelocityAndSalinity) {
    // 0x10 is sound velocity and 0x1 salinity: neither salinity nor conductivity here, then no
    // sound velocity, then conductivity without salinity, which is accepted.
    Open(0x4 | 0x8 | 0x10);
    EXPECT_FALSE(LybinAvailable(s));
    Open(0x1 | 0x4 | 0x8);
    EXPECT_FALSE(LybinAvailable(s));
    Open(0x2 | 0x4 | 0x8 | 0x10);
    EXPECT_TRUE(LybinAvailable(s));
}

// The suffix check ignores case, and any other extension stays, with ".xml" appended.
TEST(LybinFileNameTest, XmlAddedUnlessThere) {
    EXPECT_EQ(LybinFileName("/d/Bathy data"), "/d/Bathy data.xml");
    EXPECT_EQ(LybinFileName("/d/Bathy data.XML"), "/d/Bathy data.XML");
    EXPECT_EQ(LybinFileName("/d/b.txt"), "/d/b.txt.xml");
}

}  // namespace
}  // namespace vx
