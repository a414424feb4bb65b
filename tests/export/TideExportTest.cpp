// The tide file byte for byte, the header presets that read back as the
// same position, and the checks of the header fields.
#include "export/TideExport.h"

#include <gtest/gtest.h>

#include "SmallSet.h"
#include "seawater/SelectionOps.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Times step one second per record from the series start, and the level column shows the pressure
// rounded: 0.5, 1.4, 2.6 and 4 give 0, 1, 3 and 4.
TEST(TideExport, TheFileOfTheDownCast) {
    Session s;
    test::StartSmallFile(s, "/data/tbl");
    // Down to 4 dbar and back up: the up-cast records are not written.
    test::AddSmallSeries(s, {26, 5, 14, 8, 0, 58},
                         {{0.5, 12.5, 0}, {1.4, 12, 0}, {2.6, 11, 0}, {4, 9, 0}, {3, 9.5, 0}});
    // With time zone 0, the series start is written unchanged as the GMT creation time.
    s.Store.Ref(1).TimeZone = 0;
    s.DeriveFlags();
    SelectWholeSeries(s, 1);
    ComputeSelectionStats(s);
    TideHeader h;
    h.LatDeg = "-0";
    h.LatMin = "30";
    h.LatSec = "0.0";
    h.LonDeg = "5";
    h.LonMin = "7";
    h.LonSec = "3.2";
    h.Density = "1.025";
    // The same position text ends every row, east before north.
    const std::string pos = "005:07:03.2 -00:30:00.0";
    EXPECT_EQ(TideText(s, "/out/x.TD1", h),
              "* File: /out/x.TD1\r\n"
              "* Created on (GMT): Thu May 14 08:00:58 2026\r\n"
              "** Meter No.: 77, SG: 1.025\r\n"
              "*yyymmdd hhmmss     East       North        tide +surge =level\r\n"
              "*------- ------ ----------- -----------     ----  -----  -----\r\n"
              "WLVL\r\n"
              "    4    7\r\n"
              "20260514 080058 " +
                  pos +
                  "        0      0      0\r\n"
                  "20260514 080059 " +
                  pos +
                  "        1      0      1\r\n"
                  "20260514 080100 " +
                  pos +
                  "        3      0      3\r\n"
                  "20260514 080101 " +
                  pos + "        4      0      4\r\n");
}

// TidePreset splits the series start latitude into degree, minute and second texts. For 10.2117:
// 0.2117 × 60 = 12.702 minutes, and 0.702 × 60 = 42.12 seconds, kept as 42.1. For -59.99999:
// 59.9994 minutes, whose 59.964 seconds round to 60.0 and carry up to -60 0 0.0.
TEST(TideExport, PresetsReadBackAsTheSamePosition) {
    struct Case {
        double lat;
        const char *deg, *min, *sec;
    };
    for (const Case& c : {Case{10.2117, "10", "12", "42.1"}, Case{5.3, "5", "18", "0.0"},
                          Case{-0.5, "-0", "30", "0.0"}, Case{-59.99999, "-60", "0", "0.0"}}) {
        Session s;
        test::StartSmallFile(s, "x");
        test::AddSmallSeries(s, {26, 5, 14, 8, 0, 0}, {{1, 1, 0}, {2, 1, 0}});
        s.Store.Ref(1).StartLat = c.lat;
        s.Store.Ref(1).StartLon = 1;
        TideHeader h = TidePreset(s);
        EXPECT_EQ(h.LatDeg, c.deg) << c.lat;
        EXPECT_EQ(h.LatMin, c.min) << c.lat;
        EXPECT_EQ(h.LatSec, c.sec) << c.lat;
        // Every preset passes the header check.
        EXPECT_EQ(CheckTideHeader(h).Field, TideField::None) << c.lat;
    }
    // A session without a file gives zero in every latitude field.
    Session none;
    const TideHeader h = TidePreset(none);
    EXPECT_EQ(h.LatDeg + h.LatMin + h.LatSec, "000.0");
}

// Each case changes one field of a default header. Latitude fields report the latitude message and
// longitude fields the longitude one; -180 degrees passes.
TEST(TideExport, HeaderChecks) {
    struct Case {
        const char* legend;
        TideHeader h;
        TideField field;
    };
    const auto with = [](auto change) {
        TideHeader h;
        change(h);
        return h;
    };
    const std::vector<Case> cases = {
        {"seconds rounding to 60.0", with([](TideHeader& h) { h.LatSec = "59.96"; }),
         TideField::LatSec},
        {"latitude beyond 90", with([](TideHeader& h) { h.LatDeg = "91"; }), TideField::LatDeg},
        {"minutes 60", with([](TideHeader& h) { h.LatMin = "60"; }), TideField::LatMin},
        {"negative seconds", with([](TideHeader& h) { h.LatSec = "-1"; }), TideField::LatSec},
        {"longitude seconds 75", with([](TideHeader& h) { h.LonSec = "75"; }), TideField::LonSec},
        {"longitude degrees not a number", with([](TideHeader& h) { h.LonDeg = "1x"; }),
         TideField::LonDeg},
        {"longitude -180", with([](TideHeader& h) { h.LonDeg = "-180"; }), TideField::None},
    };
    // c is a copy, so a check that rewrites fields changes only that copy.
    for (Case c : cases) {
        const TideCheck r = CheckTideHeader(c.h);
        EXPECT_EQ(r.Field, c.field) << c.legend;
        const bool lat = c.field == TideField::LatDeg || c.field == TideField::LatMin ||
                         c.field == TideField::LatSec;
        if (c.field != TideField::None) {
            EXPECT_EQ(r.Message, lat ? kTideBadLatitude : kTideBadLongitude) << c.legend;
        }
    }
    TideHeader h;
    h.LatSec = "59,94";  // a comma reads as a point; one decimal is kept
    EXPECT_EQ(CheckTideHeader(h).Field, TideField::None);
    // The check rewrote the field in place, not just accepted it.
    EXPECT_EQ(h.LatSec, "59.9");
}

// A positive degree is padded to three digits and a negative one to a sign and two digits, with
// wider values kept. Minutes take two digits, and seconds take four characters with one decimal.
TEST(TideExport, PositionTextsArePaddedWithTheSignInFront) {
    EXPECT_EQ(TidePositionText("-0", "30", "0.0"), "-00:30:00.0");
    EXPECT_EQ(TidePositionText("5", "7", "3.2"), "005:07:03.2");
    EXPECT_EQ(TidePositionText("-12", "5", "12.5"), "-12:05:12.5");
    EXPECT_EQ(TidePositionText("-170", "0", "0.0"), "-170:00:00.0");
}

}  // namespace
}  // namespace vx
