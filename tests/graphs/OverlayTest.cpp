/*
 * Tests overlays of series from several file sets. OverlayList gives each (set, series) entry a
 * palette colour and a legend, BuildOverlayGraph draws every visible entry as its own curve and
 * fits the axes over all of them, and OpenOverlaySet loads a set from disk. SetOf builds the
 * in-memory sets; tests add entries, may hide or remove some, and then build.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphs/Overlay.h"
#include "sim/SampleSet.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using V = std::vector<double>;

constexpr GraphState kDepth{GraphMode::Depth, GraphKind::SalinityTemperature};
constexpr GraphState kTs{GraphMode::Depth, GraphKind::DepthOrTs};

struct Rec {
    double P, T, S;
};

// A file set in memory, depth type pressure (depths read as the pressures
// given); series k starts on 2026-03-0k at 05:06:07.
std::shared_ptr<OverlaySet> SetOf(const std::string& base,
                                  std::initializer_list<std::vector<Rec>> series) {
    auto set = std::make_shared<OverlaySet>();
    Session& s = set->S;
    s.Store.Header.FileType = 12;
    s.Store.Header.ChannelFlags = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure;
    s.Store.FileBase = base;
    s.Settings.DepthType = 0;
    s.Sel.MaskShallow = false;
    s.DeriveFlags();
    s.Store.Loaded = true;
    int no = 1;
    for (const std::vector<Rec>& recs : series) {
        RefLine line;
        line.RecordPos = s.Store.Count() + 1;
        // Measurement numbers run on across series, so series 2 of a set starts where series 1
        // ended.
        line.StartMeasNo = no;
        line.Interval = 1;
        line.Start = {26, 3, static_cast<std::uint8_t>(s.Store.RefCount + 1), 5, 6, 7};
        s.Store.Ref(++s.Store.RefCount) = line;
        for (const Rec& x : recs) {
            MeasRecord r;
            r.MeasNo = no++;
            r.Pressure = x.P;
            r.Temperature = x.T;
            r.Salinity = x.S;
            r.Conductivity = 40;
            s.Store.Append(r);
        }
    }
    s.Store.RefLinesLoaded = true;
    // The catalogue picks its entries from the finished session, as in GraphTestFile.
    set->Cat.SelectEntries(s);
    return set;
}

// Two sets: A's series go to 10 m, B's to 50 m, colder and fresher.
struct TwoSets {
    std::shared_ptr<OverlaySet> a = SetOf(
        "/data/CASTA", {{{1, 10, 35}, {5, 8, 34.5}, {10, 5, 34}}, {{2, 9, 34.8}, {4, 7, 34.6}}});
    std::shared_ptr<OverlaySet> b =
        SetOf("/other/CASTB", {{{1, 8, 34.5}, {20, 4, 33.5}, {50, 2, 33}}});
};

TEST(OverlayPalette, ColoursAreFarApartAndOffTheBackgrounds) {
    const auto distance = [](OverlayColour a, OverlayColour b) {
        // Distance is Euclidean in RGB, so white to black is about 442.
        return std::hypot(a.R - b.R, a.G - b.G, a.B - b.B);
    };
    for (std::size_t i = 0; i < kOverlayPalette.size(); ++i) {
        const OverlayColour c = kOverlayPalette[i];
        EXPECT_GT(distance(c, {255, 255, 255}), 150) << i << " against white";
        EXPECT_GT(distance(c, {240, 240, 240}), 150) << i << " against the button face";
        EXPECT_GT(distance(c, {150, 150, 150}), 80) << i << " against the isopycnals' grey";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(distance(c, kOverlayPalette[j]), 90) << i << " against " << j;
    }
}

TEST(OverlayList, EverySeriesGetsAColourNoOtherHas) {
    TwoSets t;
    OverlayList list;
    ASSERT_TRUE(list.Add(t.a, 1));
    ASSERT_TRUE(list.Add(t.a, 2));
    ASSERT_TRUE(list.Add(t.b, 1));
    EXPECT_FALSE(list.Add(t.b, 2)) << "B has one series";
    // Series 0 and a null set are refused, since series count from 1.
    EXPECT_FALSE(list.Add(t.a, 0));
    EXPECT_FALSE(list.Add(nullptr, 1));
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Entries()[0].Colour, 0u);
    EXPECT_EQ(list.Entries()[1].Colour, 1u);
    EXPECT_EQ(list.Entries()[2].Colour, 2u);

    // Removing the second frees its colour for the next series; the others
    // keep theirs.
    list.Remove(1);
    // The re-added entry goes to the end of the list and takes the lowest free colour, 1, while
    // the entry now at index 1, formerly third, keeps colour 2.
    ASSERT_TRUE(list.Add(t.a, 2));
    EXPECT_EQ(list.Entries()[0].Colour, 0u);
    EXPECT_EQ(list.Entries()[1].Colour, 2u);
    EXPECT_EQ(list.Entries()[2].Colour, 1u);

    // With more series than colours the first ten still differ.
    OverlayList many;
    // Twelve entries, more than the palette holds, are all accepted, and the same series may be
    // added repeatedly.
    for (int k = 0; k < 12; ++k)
        ASSERT_TRUE(many.Add(t.b, 1));
    std::vector<std::size_t> first;
    for (std::size_t i = 0; i < kOverlayPalette.size(); ++i)
        first.push_back(many.Entries()[i].Colour);
    std::sort(first.begin(), first.end());
    // After sorting, unique returns end only when no colour repeats among the first palette-size
    // entries.
    EXPECT_EQ(std::unique(first.begin(), first.end()), first.end());
}

TEST(OverlayList, LegendNamesFileSeriesAndStartTime) {
    TwoSets t;
    OverlayList list;
    list.Add(t.a, 2);
    list.Add(t.b, 1);
    // The legend is the file base's name with .VX8, the series number and the start time from the
    // series' reference line.
    EXPECT_EQ(list.Entries()[0].Legend, "CASTA.VX8, series 2, 2026-03-02 05:06:07");
    EXPECT_EQ(list.Entries()[1].Legend, "CASTB.VX8, series 1, 2026-03-01 05:06:07");
}

TEST(OverlayGraph, DepthGraphAxesSpanEverySeries) {
    TwoSets t;
    OverlayList list;
    list.Add(t.a, 1);
    list.Add(t.b, 1);
    const OverlayGraph g = BuildOverlayGraph(list, kDepth, kDefaultStdDepths);
    ASSERT_EQ(g.Outcome, GraphOutcome::Drawn);
    ASSERT_EQ(g.Curves.size(), 2u);
    // Each series' own points, in its own colour.
    EXPECT_EQ(g.Curves[0].Upper.X, (V{1, 5, 10}));
    EXPECT_EQ(g.Curves[0].Upper.Y, (V{10, 8, 5}));
    // The lower curve holds salinity against the same depths.
    EXPECT_EQ(g.Curves[0].Lower.Y, (V{35, 34.5, 34}));
    EXPECT_EQ(g.Curves[1].Upper.X, (V{1, 20, 50}));
    EXPECT_EQ(g.Curves[1].Lower.Y, (V{34.5, 33.5, 33}));
    EXPECT_EQ(g.Curves[0].Colour, kOverlayPalette[0]);
    EXPECT_EQ(g.Curves[1].Colour, kOverlayPalette[1]);
    EXPECT_EQ(g.Curves[1].Legend, "CASTB.VX8, series 1, 2026-03-01 05:06:07");
    // Legend lines append the palette colour's name: blue for colour 0 and red for colour 1.
    EXPECT_EQ(OverlayLegendLines(g),
              (std::vector<std::string>{"CASTA.VX8, series 1, 2026-03-01 05:06:07 (blue)",
                                        "CASTB.VX8, series 1, 2026-03-01 05:06:07 (red)"}));
    // Temperature 2..10 and salinity 33..35 over both; the depth axis from
    // the surface to at least 50 m.
    EXPECT_EQ(g.Plan.Upper.Range, (MinMax{2, 10}));
    EXPECT_EQ(g.Plan.Lower.Range, (MinMax{33, 35}));
    // The bounds must cover 1 to 50 m from both series, with the upper end kept below 100.
    EXPECT_LE(g.Plan.X.Bounds.Min, 1);
    EXPECT_GE(g.Plan.X.Bounds.Max, 50);
    EXPECT_LT(g.Plan.X.Bounds.Max, 100);
}

TEST(OverlayGraph, TsDiagramAxesSpanEverySeries) {
    TwoSets t;
    OverlayList list;
    list.Add(t.a, 2);
    list.Add(t.b, 1);
    const OverlayGraph g = BuildOverlayGraph(list, kTs, kDefaultStdDepths);
    ASSERT_EQ(g.Outcome, GraphOutcome::Drawn);
    EXPECT_EQ(g.Plan.Mode, ChartMode::Ts);
    ASSERT_EQ(g.Curves.size(), 2u);
    EXPECT_EQ(g.Curves[0].Upper.X, (V{34.8, 34.6}));
    EXPECT_EQ(g.Curves[0].Upper.Y, (V{9, 7}));
    EXPECT_TRUE(g.Curves[0].Lower.X.empty());
    // The salinity bounds are the exact extremes, 33 from B and 34.8 from A's series 2, with no
    // widening.
    EXPECT_EQ(g.Plan.X.Bounds.Min, 33);
    EXPECT_EQ(g.Plan.X.Bounds.Max, 34.8);
    // Temperature range over both: 2 from B and 9 from A's series 2.
    EXPECT_EQ(g.Plan.Upper.Range, (MinMax{2, 9}));
    EXPECT_TRUE(g.Plan.Isopycnals.has_value());
}

TEST(OverlayGraph, HiddenAndRemovedSeriesLeaveLinesAndAxes) {
    TwoSets t;
    OverlayList list;
    list.Add(t.a, 1);
    list.Add(t.b, 1);
    list.SetHidden(1, true);
    OverlayGraph g = BuildOverlayGraph(list, kDepth, kDefaultStdDepths);
    ASSERT_EQ(g.Curves.size(), 1u);
    // Entry is the list index of the curve's series, here A at 0.
    EXPECT_EQ(g.Curves[0].Entry, 0u);
    EXPECT_EQ(g.Plan.Upper.Range, (MinMax{5, 10})) << "A alone";
    // The hidden B no longer stretches the depth axis to 50 m.
    EXPECT_LT(g.Plan.X.Bounds.Max, 50);

    list.SetHidden(1, false);
    list.Remove(0);
    // After A is removed, B moves to index 0 and is built alone.
    g = BuildOverlayGraph(list, kDepth, kDefaultStdDepths);
    ASSERT_EQ(g.Curves.size(), 1u);
    EXPECT_EQ(g.Curves[0].Upper.X, (V{1, 20, 50}));
    EXPECT_EQ(g.Curves[0].Colour, kOverlayPalette[1]) << "B keeps its colour";
    EXPECT_EQ(g.Plan.Upper.Range, (MinMax{2, 8}));

    list.SetHidden(0, true);
    // With its only entry hidden, nothing is left to draw, and this is reported as NoFile.
    EXPECT_EQ(BuildOverlayGraph(list, kDepth, kDefaultStdDepths).Outcome, GraphOutcome::NoFile);
}

// A file set on disk as the simulator writes it: three casts an hour apart
// from 08:00 on 14 May 2026.
TEST(OverlaySetFile, OpensAFileSetOnDiskAndNamesAMissingOne) {
    test::TempDir dir;
    sim::SampleSpec spec;
    spec.recordsPerCast = 60;
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "TRANSECT", spec).ok);
    Session like;
    std::string error;
    // The set opens from its .VX8 path; on failure the call returns empty and fills error.
    const auto set = OpenOverlaySet(dir / "TRANSECT.VX8", like, error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->S.Store.RefCount, 3);
    OverlayList list;
    ASSERT_TRUE(list.Add(set, 2));
    ASSERT_TRUE(list.Add(set, 3));
    // Series 2 is the second cast, an hour after 08:00.
    EXPECT_EQ(list.Entries()[0].Legend, "TRANSECT.VX8, series 2, 2026-05-14 09:00:00");
    const OverlayGraph g = BuildOverlayGraph(list, kTs, kDefaultStdDepths);
    ASSERT_EQ(g.Curves.size(), 2u);
    // Sixty records per cast leave more than ten plotted points each.
    EXPECT_GT(g.Curves[0].Upper.Size(), 10u);
    EXPECT_GT(g.Curves[1].Upper.Size(), 10u);

    EXPECT_FALSE(OpenOverlaySet(dir / "NOPE", like, error));
    // Given a path without an extension, the error names it with .VX8 appended.
    EXPECT_NE(error.find(dir / "NOPE.VX8"), std::string::npos) << error;
}

}  // namespace
}  // namespace vx
