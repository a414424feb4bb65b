/*
 * Checks how charts are planned from a file's channels. It covers which quantities fill the upper
 * and lower charts for each graph mode and kind, and the titles, steps, ranges and inversion of
 * the value axes. It also covers the x axis of the time, depth and T-S modes. Flags come either
 * from bit sets through FlagsOf, or from a GraphTestFile whose series is selected before
 * AutomaticRanges feeds PlanGraph.
 */
#include <gtest/gtest.h>

#include "GraphTestFile.h"
#include "graphs/ChartPlan.h"
#include "graphs/ChartTitles.h"

namespace vx {
namespace {

using Q = Quantity;
using test::GraphTestFile;
constexpr auto T = GraphMode::Time;
constexpr auto D = GraphMode::Depth;

constexpr std::int32_t kCtd = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure;

// Sets the presence part of the flags from the bits and adds whether density can be computed; the
// rest of DerivedFlags keeps its defaults.
DerivedFlags FlagsOf(std::int32_t bits, bool density = false) {
    DerivedFlags f;
    static_cast<ChannelPresence&>(f) = PresenceFromFlags(bits);
    f.DensityComputable = density;
    return f;
}

struct ChoiceCase {
    const char* legend;
    std::int32_t flags;
    bool density;
    GraphMode mode;
    GraphKind kind;
    std::optional<Quantity> upper, lower;
};

// Where a channel is missing, the other quantity moves up and the lower chart stays empty. In the
// depth mode cases depth is never charted, since the x axis is already depth. An oxygen optional
// channel is charted as its concentration over its raw value.
TEST(ChooseCharts, FollowTheChannelsOfTheFile) {
    const std::optional<Quantity> none;
    const ChoiceCase cases[] = {
        {"CTD", kCtd, true, T, GraphKind::SalinityTemperature, Q::Temperature, Q::Salinity},
        {"no temperature", ch::Salinity | ch::Pressure, false, T, GraphKind::SalinityTemperature,
         Q::Salinity, none},
        {"temperature logger", ch::Temperature | ch::Pressure, false, T,
         GraphKind::SalinityTemperature, Q::Temperature, Q::Depth},
        {"pressure only", ch::Pressure, false, T, GraphKind::SalinityTemperature, Q::Depth, none},
        {"depth mode, logger", ch::Temperature | ch::Pressure, false, D,
         GraphKind::SalinityTemperature, Q::Temperature, none},
        {"conductivity", kCtd, false, D, GraphKind::ConductivityTemperature, Q::Temperature,
         Q::Conductivity},
        {"conductivity without T", ch::Conductivity | ch::Pressure, false, T,
         GraphKind::ConductivityTemperature, Q::Conductivity, none},
        {"sound velocity and density", kCtd | ch::SoundVel, true, D, GraphKind::SoundVelDensity,
         Q::SoundVel, Q::Density},
        {"density alone", kCtd, true, T, GraphKind::SoundVelDensity, Q::Density, none},
        {"oxygen", kCtd | ch::Oxygen, false, T, GraphKind::Oxygen, Q::OxygenConc, Q::OxygenSat},
        {"no oxygen", kCtd, false, D, GraphKind::Oxygen, none, none},
        {"depth in time", kCtd, false, T, GraphKind::DepthOrTs, Q::Depth, none},
        {"T-S", kCtd, false, D, GraphKind::DepthOrTs, Q::Temperature, none},
        {"optical oxygen on 1", kCtd | ch::Opt1OpticalOx | ch::Opt2Turbidity, false, T,
         GraphKind::Optional1, Q::Optional1Conc, Q::Optional1},
        {"two plain optionals", kCtd | ch::Opt1Turbidity | ch::Opt2Fluorescence, false, D,
         GraphKind::Optional1, Q::Optional1, Q::Optional2},
        {"optional 2 is oxygen", kCtd | ch::Optional1 | ch::Opt2OpticalOx, false, T,
         GraphKind::Optional1, Q::Optional1, none},
        {"only optional 2", kCtd | ch::Opt2Turbidity, false, T, GraphKind::Optional1, Q::Optional2,
         none},
        {"no optionals", kCtd, false, T, GraphKind::Optional1, none, none},
        {"RINKO on 2", kCtd | ch::Opt2OS | ch::Opt2Rinko, false, T, GraphKind::Optional2,
         Q::Optional2Conc, Q::Optional2},
        {"plain optional 2", kCtd | ch::Opt2Turbidity, false, D, GraphKind::Optional2, Q::Optional2,
         none},
    };
    for (const ChoiceCase& c : cases) {
        const ChartChoice got = ChooseCharts({c.mode, c.kind}, FlagsOf(c.flags, c.density));
        EXPECT_EQ(got.Upper, c.upper) << c.legend;
        EXPECT_EQ(got.Lower, c.lower) << c.legend;
    }
}

// Temperatures 10 and 9 give the range 9 to 10, a span under 5 stepped by 0.1. Pressures 1 to 3
// step the same way on the inverted depth chart, while a depth range of 0 to 5 steps by 1.
TEST(PlanGraph, TitlesAndValueAxes) {
    GraphTestFile f(kCtd | ch::SoundVel | ch::Oxygen);
    f.AddSeries(1, 2, {{1, 10}, {3, 9}});
    f.Select(1);
    const RangeValues r = AutomaticRanges(f.s);

    GraphPlan p = PlanGraph({T, GraphKind::SalinityTemperature}, f.s, f.cat, r);
    EXPECT_EQ(p.Upper.Title, "Temperature (°C)");
    EXPECT_EQ(p.Lower.Title, "Salinity (‰)");
    EXPECT_EQ(p.Upper.Step, (AxisStep{0.1, "0.0"}));
    EXPECT_EQ(p.Upper.Range, (MinMax{9, 10}));

    // The depth time graph: inverted, and a depth span under 5 steps by 0.1.
    p = PlanGraph({T, GraphKind::DepthOrTs}, f.s, f.cat, r);
    EXPECT_EQ(p.Upper.Title, "Press (db)");
    EXPECT_TRUE(p.Upper.Inverted);
    EXPECT_EQ(p.Upper.Step, (AxisStep{0.1, "0.0"}));
    EXPECT_FALSE(p.Lower.Visible());
    RangeValues deep = r;
    deep[Q::Depth] = {0, 5};
    EXPECT_EQ(PlanGraph({T, GraphKind::DepthOrTs}, f.s, f.cat, deep).Upper.Step,
              (AxisStep{1, "0"}));

    p = PlanGraph({T, GraphKind::Oxygen}, f.s, f.cat, r);
    EXPECT_EQ(p.Lower.Title, "Saturation (%)");
    EXPECT_FALSE(p.Upper.Inverted);

    // The density title follows the in-situ setting: Density when set, Sigma T otherwise.
    f.s.Settings.DensityInSitu = true;
    p = PlanGraph({D, GraphKind::SoundVelDensity}, f.s, f.cat, r);
    EXPECT_EQ(p.Upper.Step, (AxisStep{1, "0"})) << "sound velocity in whole m/s";
    EXPECT_EQ(p.Lower.Title, "Density");
    f.s.Settings.DensityInSitu = false;
    EXPECT_EQ(PlanGraph({D, GraphKind::SoundVelDensity}, f.s, f.cat, r).Lower.Title, "Sigma T");
}

// The unit stands in brackets after the heading, as in the temperature
// title; a unit the heading names already, or none, adds nothing.
TEST(ChartTitles, TheUnitIsSetApartFromTheHeading) {
    // Choosing µmol/l (3) also shortens the oxygen heading to Ox; density titles carry no unit.
    struct Case {
        Quantity q;
        int oxUnit;  // EntryChoice: 0 mg/l, 3 µmol/l
        bool densityInSitu;
        const char* title;
    };
    const Case cases[] = {
        {Q::Salinity, 0, false, "Salinity (‰)"},
        {Q::Conductivity, 0, false, "Conductivity (mmho/cm)"},
        {Q::SoundVel, 0, false, "Sound velocity (m/s)"},
        {Q::Temperature, 0, false, "Temperature (°C)"},
        {Q::OxygenConc, 0, false, "Oxygen (mg/l)"},
        {Q::OxygenConc, 3, false, "Ox (µmol/l)"},
        {Q::Density, 0, false, "Sigma T"},
        {Q::Density, 0, true, "Density"},
        {Q::Optional1, 0, false, "Turbidity (FTU)"},
        {Q::Optional2, 0, false, "Fluorescence (µg/l)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        GraphTestFile f(kCtd | ch::SoundVel | ch::Oxygen | ch::Opt1Turbidity |
                        ch::Opt2Fluorescence);
        // Entries are picked from the choice with the changed oxygen unit, so the title reads that
        // unit.
        EntryChoice choice = EntryChoice::Of(f.s);
        choice.OxUnit = c.oxUnit;
        f.cat.SelectEntries(choice);
        f.s.Settings.DensityInSitu = c.densityInSitu;
        EXPECT_EQ(ChartTitle(c.q, f.s, f.cat), c.title);
    }
}

// The series is selected as the up-cast, which gives the depth x axis its cast label.
TEST(PlanGraph, XAxisOfEachMode) {
    GraphTestFile f;
    f.AddSeries(1, 2, {{1, 10, 33}, {3, 9, 34}});
    f.Select(1, true);
    const RangeValues r = AutomaticRanges(f.s);

    const GraphPlan time = PlanGraph({T, GraphKind::SalinityTemperature}, f.s, f.cat, r);
    EXPECT_EQ(time.Mode, ChartMode::Time);
    EXPECT_TRUE(time.X.Automatic);
    EXPECT_EQ(time.X.XStep, 2);
    EXPECT_EQ(time.X.CastLabel, "");

    // Depths 1..3 m: under 5, so 0.1 steps from the surface.
    const GraphPlan depth = PlanGraph({D, GraphKind::SalinityTemperature}, f.s, f.cat, r);
    EXPECT_EQ(depth.Mode, ChartMode::Depth);
    EXPECT_EQ(depth.X.Bounds, (AxisBounds{0, 3}));
    EXPECT_EQ(depth.X.Step, (AxisStep{0.1, "0.0"}));
    EXPECT_EQ(depth.X.CastLabel, "Up-cast selected");
    EXPECT_FALSE(depth.UpperFillsPage);

    // T-S mode puts salinity 33 to 34 on the x axis and temperature on a page-filling upper chart,
    // with no lower chart.
    const GraphPlan ts = PlanGraph({D, GraphKind::DepthOrTs}, f.s, f.cat, r);
    EXPECT_EQ(ts.Mode, ChartMode::Ts);
    EXPECT_TRUE(ts.UpperFillsPage);
    EXPECT_TRUE(ts.PanBothWays);
    EXPECT_FALSE(ts.Lower.Visible());
    EXPECT_EQ(ts.X.Title, "Salinity");
    EXPECT_EQ(ts.X.Bounds, (AxisBounds{33, 34}));
    EXPECT_EQ(ts.Upper.Title, "Temperature (°C)");
    EXPECT_EQ(ts.Upper.Range, (MinMax{9, 10}));
}

// With an air pressure channel, the lower chart is that pressure in mb, here 1000 and 1001, rather
// than depth.
TEST(PlanGraph, AirPressureInstrumentTitlesItsPressure) {
    GraphTestFile f(ch::Temperature | ch::Pressure | ch::AirPressure);
    f.AddSeries(1, 60, {{1000, 10}, {1001, 9}});
    f.Select(1);
    const GraphPlan p =
        PlanGraph({T, GraphKind::SalinityTemperature}, f.s, f.cat, AutomaticRanges(f.s));
    EXPECT_EQ(p.Upper.Title, "Temperature (°C)");
    EXPECT_EQ(p.Lower.Title, "Pressure (mb)");
}

}  // namespace
}  // namespace vx
