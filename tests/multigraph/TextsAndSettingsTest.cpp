// The window's texts and the settings it keeps.
#include <gtest/gtest.h>

#include <limits>

#include "SmallCast.h"
#include "multigraph/MultigraphSettings.h"
#include "multigraph/MultigraphTexts.h"

namespace vx {
namespace {

// Values are rounded to the given decimals and written with the given separator. -900 or below,
// and NaN, give an empty field, while -899 is still shown.
TEST(MultigraphTexts, ValueFields) {
    struct Case {
        double value;
        int decimals;
        char separator;
        const char* expected;
    };
    const Case cases[] = {
        {12.3456, 2, ',', "12,35"}, {1500, 2, '.', "1500.00"},
        {-899, 1, '.', "-899.0"},   {-900, 2, '.', ""},
        {-999, 3, '.', ""},         {std::numeric_limits<double>::quiet_NaN(), 2, '.', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueFieldText(c.value, c.decimals, c.separator), c.expected) << c.value;
}

TEST(MultigraphTexts, CaptionAndGraphBaseItems) {
    test::SmallCast f;
    EXPECT_EQ(MultigraphCaption(f.s), "Multigraph - SCTDOXc 810 Ref: 567 - FJORD.VX8");
    EXPECT_EQ(GraphBaseItem(GraphBase::Depth, f.cat, {}), "Press (db)");
    // The catalogue only sees the new depth type after SelectEntries runs again.
    f.s.Settings.DepthType = 3;
    f.cat.SelectEntries(f.s);
    EXPECT_EQ(GraphBaseItem(GraphBase::Depth, f.cat, {}), "Depth(dp) (m)");
    // 400 samples (last index 399) at 2 seconds each are named in minutes.
    EXPECT_EQ(GraphBaseItem(GraphBase::Time, f.cat, MultigraphTimeUnit(399, 2)), "Time (minutes)");
    EXPECT_EQ(DisplayedRangeText(f.s).rfind("Data displayed from: ", 0), 0u);
    // The range text ends with the last measurement's number, 21 in the fixture.
    EXPECT_NE(DisplayedRangeText(f.s).find("(No: 21)"), std::string::npos);
}

TEST(MultigraphTexts, TheHeaderPrintedDuringADownload) {
    test::SmallCast f;
    // The cast starts at 10:00:00 on 1 June 2024.
    struct Case {
        int first, points, interval;
        const char* intervalLine;
        const char* rangeLine;
    };
    // The end time is the start plus points times interval: 21 × 2 s = 42 s, 3 × 90 s = 4 min 30
    // s, and 15 × 3600 s reaches 01:00 the next day. Ninety seconds is written as 1.5 minutes.
    // With no points, the range line stops after its prefix.
    const Case cases[] = {
        {0, 21, 2, "Interval: 2 seconds",
         "Data displayed from: 10:00:00 - 01.Jun-24   To: 10:00:42 - 01.Jun-24"},
        {0, 3, 90, "Interval: 1.5 minutes",
         "Data displayed from: 10:00:00 - 01.Jun-24   To: 10:04:30 - 01.Jun-24"},
        {0, 15, 3600, "Interval: 60 minutes",
         "Data displayed from: 10:00:00 - 01.Jun-24   To: 01:00:00 - 02.Jun-24"},
        {-1, 0, 2, "Interval: 2 seconds", "Data displayed from: "},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines =
            LiveHeaderLines(f.s, 810, c.first, c.points, c.interval);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], "Log download in progress.");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "Serial No: 810");
        EXPECT_EQ(lines[3], c.intervalLine);
        EXPECT_EQ(lines[4], c.rangeLine);
    }
}

TEST(MultigraphSettings, DefaultsAndRoundTrip) {
    MemorySettingsStore store;
    const MultigraphSettings defaults = ReadMultigraphSettings(store);
    EXPECT_EQ(defaults, MultigraphSettings{});
    EXPECT_TRUE(defaults.WideGraphs);
    EXPECT_FALSE(defaults.ShowAllPoints);
    EXPECT_EQ(defaults.Base, GraphBase::Depth);
    EXPECT_FALSE(defaults.Geometry.Valid());
    for (Curve c : {Curve::AbsoluteSalinity, Curve::ConservativeTemperature, Curve::Sigma0,
                    Curve::BuoyancyFrequency})
        EXPECT_FALSE(defaults.Active[CurveIndex(c)]) << "TEOS-10 curves start unticked";

    MultigraphSettings m;
    m.Active[CurveIndex(Curve::Salinity)] = false;
    m.Active[CurveIndex(Curve::Optional2)] = false;
    m.Active[CurveIndex(Curve::Sigma0)] = true;
    m.WideGraphs = false;
    m.Base = GraphBase::Time;
    m.ShowAllPoints = true;
    m.Geometry = {10, 20, 800, 600};
    WriteMultigraphSettings(m, store);
    EXPECT_EQ(ReadMultigraphSettings(store), m);
    // The defaults passed here differ from the expected values, so a key that was never written
    // fails the check.
    EXPECT_EQ(store.ReadInteger(kMultigraphSection, "ActiveSal", 1), 0);
    EXPECT_EQ(store.ReadInteger(kMultigraphSection, "ActiveSigma0", 0), 1);

    // A base number it does not know reads as depth, and a negative width makes the stored
    // geometry invalid.
    store.WriteInteger(kMultigraphSection, "GraphBase", 7);
    store.WriteInteger(kMultigraphSection, "Width", -5);
    const MultigraphSettings odd = ReadMultigraphSettings(store);
    EXPECT_EQ(odd.Base, GraphBase::Depth) << "an unknown base is depth";
    EXPECT_FALSE(odd.Geometry.Valid());
}

}  // namespace
}  // namespace vx
