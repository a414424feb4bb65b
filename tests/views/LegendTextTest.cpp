/*
 * Checks LegendLines and ShortInstrumentLine against test::SmallFile. Each test builds a fresh
 * fixture and changes settings or series values in its Session. It then compares either the whole
 * list of lines or one line by index.
 */
#include "views/LegendText.h"

#include <gtest/gtest.h>

#include "SmallFile.h"

namespace vx {
namespace {

TEST(LegendText, LinesOfAnOpenFile) {
    test::SmallFile f;
    const std::vector<std::string> expected = {
        "File name: CAST1.VX8",
        "Measurement series number: 2",
        "SCTDOX 411, Serial No: 1234, Integration: 4, AP999.92",
        "Interval: 1.5 minutes    Time zone: GMT",
        "Data displayed from: 12:34:58 - 05.Mar-07 (No. 4)   To: 12:34:59 - 05.Mar-07 (No: 5)",
        "Start position: 59\u00B0 3.0000' N  10\u00B0 15.0000' E",
        "End position: 59\u00B0 9.0000' N  10\u00B0 21.0000' E",
        "Mid. position: 59\u00B0 6.0000' N  10\u00B0 18.0000' E",
        "Mid. position: 59.10000\u00B0 N  10.30000\u00B0 E",
    };
    // Nine lines are expected. The three position lines and the decimal mid position come last.
    EXPECT_EQ(LegendLines(f.s, ViewState{}), expected);
}

TEST(LegendText, WithoutAFileOnlyTheCaptions) {
    test::SmallFile f;
    // With no file loaded, only the five captions remain, with no values. ShortInstrumentLine is
    // empty.
    f.s.Store.Loaded = false;
    EXPECT_EQ(LegendLines(f.s, ViewState{}),
              (std::vector<std::string>{"File name: ", "Measurement series number: ", "Serial No: ",
                                        "Interval: ", "Data displayed from: "}));
    EXPECT_EQ(ShortInstrumentLine(f.s, f.cat, ViewState{}), "");
}

TEST(LegendText, SeriesValuesThatChangeTheLines) {
    struct Case {
        const char* legend;
        void (*change)(Session&);
        std::size_t line;
        const char* text;
    };
    // Each case changes the session in one way and checks a single line index. A new variation
    // needs only one more entry.
    const Case cases[] = {
        {"burst mode", [](Session& s) { s.Store.Ref(2).Integration = -1; }, 2,
         "SCTDOX 411, Serial No: 1234, Burst mode, AP999.92"},
        {"no integration", [](Session& s) { s.Store.Ref(2).Integration = 0; }, 2,
         "SCTDOX 411, Serial No: 1234, Integration: no, AP999.92"},
        {"integration not reported, no measured air pressure",
         [](Session& s) {
             // Both changes together drop the integration part and the air-pressure part, leaving
             // only model and serial.
             s.Store.Ref(2).Integration = -2;
             s.Store.Header.HeaderOptions = 0;
         },
         2, "SCTDOX 411, Serial No: 1234"},
        {"a VX810 reports no integration", [](Session& s) { s.Store.Header.ModelIndex = 0; }, 2,
         "SCTDOX 810, Serial No: 1234, AP999.92"},
        {"seconds, local time",
         [](Session& s) {
             // A 30-second interval is shown in seconds. With TimeZone 1 the time-zone part is
             // gone from the line.
             s.Store.Ref(2).Interval = 30;
             s.Store.Ref(2).TimeZone = 1;
         },
         3, "Interval: 30 seconds"},
        {"burst interval", [](Session& s) { s.Store.Ref(2).Interval = 0; }, 3,
         "Interval: 0.2 seconds    Time zone: GMT"},
        {"a last measurement without a real time stamp",
         [](Session& s) { s.Store.RecordAt(4).Date.Year = kNoTimeStampYear; }, 4,
         "Data displayed from: 12:34:58 - 05.Mar-07 (No. 4)   To:  (No: 5)"},
        {"one position only", [](Session& s) { s.Store.Ref(2).EndLat = kMissing; }, 5,
         "Position: 59\u00B0 3.0000' N  10\u00B0 15.0000' E"},
        {"across the date line the mean moves by 180 degrees",
         [](Session& s) {
             // Longitudes 179 and -179 average to 180 E, not to 0.
             s.Store.Ref(2).StartLon = 179.0;
             s.Store.Ref(2).EndLon = -179.0;
         },
         8, "Mid. position: 59.10000\u00B0 N  180.00000\u00B0 E"},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps one case's change from reaching the next.
        test::SmallFile f;
        c.change(f.s);
        const auto lines = LegendLines(f.s, ViewState{});
        // ASSERT ends this test before lines[c.line] could index past the end.
        ASSERT_GT(lines.size(), c.line) << c.legend;
        EXPECT_EQ(lines[c.line], c.text) << c.legend;
    }
}

TEST(LegendText, PositionsOnlyWithTheGpsDisplay) {
    test::SmallFile f;
    f.s.Settings.GpsDisplay = false;
    // Without the GPS display, the four position lines drop, leaving 5 of the 9.
    EXPECT_EQ(LegendLines(f.s, ViewState{}).size(), 5u);
}

TEST(ShortInstrumentLine, NormalAndOnlySelectedSeries) {
    test::SmallFile f;
    EXPECT_EQ(ShortInstrumentLine(f.s, f.cat, ViewState{}), "SCTDOX 411, Serial No 1234");
    ViewState only;
    only.OnlySelectedSeries = true;
    // Only-selected mode adds interval, integration, air pressure and chart datum to the short
    // line.
    EXPECT_EQ(ShortInstrumentLine(f.s, f.cat, only),
              "SCTDOX 411, Serial No 1234, Interval: 1.5min, Integration: 4, AP999.92, "
              "Chart Datum: 1.500 dbar");
}

TEST(ShortInstrumentLine, DensityFromAFixedSalinity) {
    test::SmallFile f;
    Session& s = f.s;
    // With temperature and pressure channels only, the model shows as TD and density needs a fixed
    // salinity. With RefSalinity -999 the line shows 35.00‰. ChartDatum 0 and HeaderOptions 0
    // leave out chart datum and air pressure.
    s.Store.Header.ChannelFlags = ch::Temperature | ch::Pressure;
    s.Store.Header.HeaderOptions = 0;
    s.Settings.ShowCalcdensity = true;
    // Flags and catalogue entries are derived again after the channel flags change, before the
    // line is built.
    s.DeriveFlags();
    f.cat.SelectEntries(s);
    s.Store.Ref(2).Interval = 30;
    s.Store.Ref(2).ChartDatum = 0;
    s.Store.Ref(2).RefSalinity = -999;
    ViewState only;
    only.OnlySelectedSeries = true;
    EXPECT_EQ(ShortInstrumentLine(s, f.cat, only),
              "TD 411, Serial No 1234, Interval: 30sec, Integration: 4, Salinity: 35.00\u2030");
}

}  // namespace
}  // namespace vx
