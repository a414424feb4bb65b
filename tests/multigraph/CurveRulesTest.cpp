// The curve table, the repeat rule of missing values and the choice of
// the drawn measurements, without pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "multigraph/CurvePoints.h"
#include "multigraph/CurveTable.h"
#include "multigraph/RangeLoad.h"

namespace vx {
namespace {

// Used to show that NaN counts as a missing value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Assigning through the ChannelPresence reference sets only the presence part decoded from the
// bits; density is computable when salinity or conductivity is present or calculated density is
// shown.
DerivedFlags FlagsOf(int32_t bits, bool showCalcDensity = false) {
    DerivedFlags f;
    static_cast<ChannelPresence&>(f) = PresenceFromFlags(bits);
    f.DensityComputable = f.HasSalOrCond || showCalcDensity;
    return f;
}

// The captions of the available curves, in axis order.
std::string Available(const CurveTable& t) {
    // Captions are joined with "|" in table order, skipping unavailable curves.
    std::string out;
    for (const CurveInfo& c : t)
        if (c.Available)
            out += (out.empty() ? "" : "|") + c.Caption;
    return out;
}

// The density curve is named by the density choice; " *" when its salinity
// is the series' reference salinity.
TEST(CurveTable, AvailabilityFollowsTheFilesChannels) {
    // inSitu picks "Density" over "Sig T"; a logger without salinity gets a density curve only
    // with calculated density, marked " *". Depth is present whenever pressure is.
    struct Case {
        const char* legend;
        int32_t flags;
        bool showCalcDensity;
        bool inSitu;
        const char* expected;
    };
    const int32_t ctd = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure;
    const Case cases[] = {
        {"CTD, sigma-t", ctd, false, false, "Depth(dp)|Sal.|Cond.|Temp|Sig T"},
        {"conductivity alone gives salinity too", ch::Conductivity | ch::Temperature | ch::Pressure,
         false, true, "Depth(dp)|Sal.|Cond.|Temp|Density"},
        {"logger without salinity: no density", ch::Temperature | ch::Pressure, false, true,
         "Depth(dp)|Temp"},
        {"logger with calculated density", ch::Temperature | ch::Pressure, true, false,
         "Depth(dp)|Temp|Sig T *"},
        {"logger with calculated in-situ density", ch::Temperature | ch::Pressure, true, true,
         "Depth(dp)|Temp|Density *"},
        {"oxygen and sound velocity", ctd | ch::Oxygen | ch::SoundVel, false, true,
         "Depth(dp)|Sal.|Cond.|Temp|Ox %|mg/l|Density|S. vel."},
        {"optical oxygen on channel 1 feeds the oxygen curves",
         ch::Temperature | ch::Pressure | ch::Opt1OpticalOx, false, true,
         "Depth(dp)|Temp|Ox %|mg/l|OpOx %"},
        {"turbidity on channel 2", ch::Temperature | ch::Pressure | ch::Opt2Turbidity, false, true,
         "Depth(dp)|Temp|T (FTU)"},
        {"pressure only: depth is always there", ch::Pressure, false, true, "Depth(dp)"},
    };
    // Each case starts from a fresh catalogue, and SelectEntries must run before the table is made
    // from it.
    for (const Case& c : cases) {
        ChannelCatalogue cat;
        EntryChoice choice;
        choice.Flags = c.flags;
        choice.DensityInSitu = c.inSitu;
        cat.SelectEntries(choice);
        EXPECT_EQ(Available(MakeCurveTable(FlagsOf(c.flags, c.showCalcDensity), cat)), c.expected)
            << c.legend;
    }
}

// OxUnit 1 names the concentration curve "ml/l"; an empty user short heading falls back to "Opt1",
// while PAR on channel 2 overrides the user's "Chl". The concentration colour stays MultigraphOxMg
// whatever the unit.
TEST(CurveTable, CaptionsAndDecimalsComeFromTheCatalogue) {
    ChannelCatalogue cat;
    cat.UserOptional1.ShortHeading = "";  // a user heading without short form
    cat.UserOptional2.ShortHeading = "Chl";
    EntryChoice choice;
    choice.Flags = ch::Salinity | ch::Temperature | ch::Pressure | ch::Oxygen | ch::Optional1 |
                   ch::Opt2OS;  // PAR on 2
    choice.OxUnit = 1;          // ml/l
    choice.ModelIndex = 5;      // three salinity decimals
    cat.SelectEntries(choice);
    const CurveTable t = MakeCurveTable(FlagsOf(choice.Flags), cat);
    const auto at = [&t](Curve c) -> const CurveInfo& { return t[CurveIndex(c)]; };
    EXPECT_EQ(at(Curve::OxygenConc).Caption, "ml/l");
    EXPECT_EQ(at(Curve::Optional1).Caption, "Opt1") << "no short heading";
    EXPECT_EQ(at(Curve::Optional2).Caption, "PAR") << "a fixed kind wins over the user's text";
    EXPECT_EQ(at(Curve::Density).Caption, "Density");
    EXPECT_EQ(at(Curve::Salinity).Decimals, 3);
    EXPECT_EQ(at(Curve::Temperature).Decimals, 3);
    EXPECT_EQ(at(Curve::Depth).Decimals, 4) << "finer pressure of the VX820";
    EXPECT_EQ(at(Curve::OxygenConc).Colour, ColourId::MultigraphOxMg);
    EXPECT_EQ(at(Curve::Density).Colour, ColourId::MultigraphSigT);
}

// Every curve missing except one, so a test sees one curve in isolation.
CurveValues Only(Curve c, double v) {
    CurveValues values;
    values.fill(kMissing);
    values[CurveIndex(c)] = v;
    return values;
}

// -999, -900 and NaN are missing while -899.5 is a value, so the cut is at -900 inclusive. A gap
// repeats the point before it, leading gaps take the first value that follows, a curve with no
// value has no points, and Count still counts every appended measurement.
TEST(CurvePoints, MissingValuesRepeatThePreviousPoint) {
    struct Case {
        const char* legend;
        std::vector<double> in;
        std::vector<double> drawn;
    };
    const Case cases[] = {
        {"all present", {10, 11, 12}, {10, 11, 12}},
        {"a gap repeats the point before it", {10, -999, 12}, {10, 10, 12}},
        {"gaps before the first value take that value", {-999, -999, 12, 13}, {12, 12, 12, 13}},
        {"no value at all: no points", {-999, -999}, {}},
        {"-900 itself and NaN are missing", {10, -900, NaN, 11}, {10, 10, 10, 11}},
        {"just above -900 is a value", {-899.5}, {-899.5}},
    };
    for (const Case& c : cases) {
        CurvePoints p;
        for (const double v : c.in)
            p.Append(Only(Curve::Temperature, v));
        EXPECT_EQ(p.X(Curve::Temperature), c.drawn) << c.legend;
        EXPECT_EQ(p.Count(), static_cast<int>(c.in.size())) << c.legend;
    }
}

// Three points, the first two filled with 5 from the third. Replacing the third with a missing
// value removes the fills it caused too, leaving no drawn values while Count stays 3; replacing it
// with 7 fills all three again. After appending 8, replacing it with 9 changes only the last
// point.
TEST(CurvePoints, ReplacingTheLastPointUndoesWhatItFilledIn) {
    CurvePoints p;
    p.Append(Only(Curve::Temperature, -999));
    p.Append(Only(Curve::Temperature, -999));
    p.Append(Only(Curve::Temperature, 5));
    ASSERT_EQ(p.X(Curve::Temperature), (std::vector<double>{5, 5, 5}));
    p.ReplaceLast(Only(Curve::Temperature, -999));
    EXPECT_TRUE(p.X(Curve::Temperature).empty()) << "the only value went with its point";
    EXPECT_EQ(p.Count(), 3);
    p.ReplaceLast(Only(Curve::Temperature, 7));
    EXPECT_EQ(p.X(Curve::Temperature), (std::vector<double>{7, 7, 7}));
    p.Append(Only(Curve::Temperature, 8));
    p.ReplaceLast(Only(Curve::Temperature, 9));
    EXPECT_EQ(p.X(Curve::Temperature), (std::vector<double>{7, 7, 7, 9}));
    EXPECT_EQ(p.Last()[CurveIndex(Curve::Temperature)], 9);
}

// On a depth base, Y uses depth with the repeat rule: the leading gap takes 2 and the trailing gap
// repeats 3. On a time base, Y is the point index 0..3. Extent spans the present depths and is
// empty for a curve with no value.
TEST(CurvePoints, DepthOrIndexIsTheVerticalCoordinate) {
    CurvePoints p;
    for (const double d : {-999.0, 2.0, 3.0, -999.0})
        p.Append(Only(Curve::Depth, d));
    EXPECT_EQ(p.Y(GraphBase::Depth), (std::vector<double>{2, 2, 3, 3}));
    EXPECT_EQ(p.Y(GraphBase::Time), (std::vector<double>{0, 1, 2, 3}));
    ASSERT_TRUE(p.Extent(Curve::Depth));
    EXPECT_EQ(*p.Extent(Curve::Depth), (AxisBounds{2, 3}));
    EXPECT_FALSE(p.Extent(Curve::Salinity));
}

// A down-cast draws first to deepest, an up-cast deepest to last; showing all points, a time base,
// an unknown deepest (-1) or a deepest outside first..last draws the whole range with no cast
// label, and a single measurement draws nothing.
TEST(RecordsToDraw, CastOrAllPoints) {
    struct Case {
        const char* legend;
        RangeChoice choice;
        DrawnRange expected;
    };
    const auto choice = [](int first, int last, int deepest, bool up, bool all, GraphBase base) {
        RangeChoice c;
        c.First = first;
        c.Last = last;
        c.Deepest = deepest;
        c.UpCast = up;
        c.ShowAllPoints = all;
        c.Base = base;
        return c;
    };
    const GraphBase depth = GraphBase::Depth, time = GraphBase::Time;
    const Case cases[] = {
        {"down-cast: first to deepest",
         choice(4, 20, 10, false, false, depth),
         {4, 10, CastLabel::DownCast}},
        {"up-cast: deepest to last",
         choice(4, 20, 10, true, false, depth),
         {10, 20, CastLabel::UpCast}},
        {"show all points", choice(4, 20, 10, true, true, depth), {4, 20, CastLabel::None}},
        {"time base draws everything",
         choice(4, 20, 10, false, false, time),
         {4, 20, CastLabel::None}},
        {"deepest unknown", choice(4, 20, -1, false, false, depth), {4, 20, CastLabel::None}},
        {"deepest outside the range",
         choice(4, 20, 25, true, false, depth),
         {4, 20, CastLabel::None}},
        {"one measurement draws nothing", choice(5, 5, 5, false, false, depth), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordsToDraw(c.choice), c.expected) << c.legend;
    EXPECT_EQ(CastLabelText(CastLabel::UpCast), "Up-cast selected");
    EXPECT_EQ(CastLabelText(CastLabel::DownCast), "Down-cast selected");
    EXPECT_EQ(CastLabelText(CastLabel::None), "");
}

}  // namespace
}  // namespace vx
