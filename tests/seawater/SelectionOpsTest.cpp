/*
 * Tests how a Session's selection is chosen within a series and summarised. SelectWholeSeries sets
 * the selection to one series and, with the shallow mask on, trims records shallower than 0.1 m
 * from both ends. ComputeSelectionStats and ApplySelection compute the statistics and the turn
 * index over the range. SeriesSelectionModel keeps its First, Last and Count fields consistent
 * while editing, clamps them to the series when the fields are left, and writes them to the
 * selection on Ok. StartTimeModel shifts a series' start time, moves its records with it, and
 * writes the file set again.
 */
#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "sim/SampleSet.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class SelectionTest : public ::testing::Test {
  protected:
    Session s;

    void SetUp() override {
        // Depth type 0 makes depth equal pressure, so the pressures given to AddSeries are the
        // depths the mask compares against 0.1.
        s.Store.Header.FileType = 12;
        s.Store.Header.ChannelFlags = 0xF | ch::Oxygen;
        s.DeriveFlags();
        s.Settings.DepthType = 0;  // depth = pressure, so the mask cases read plainly
        s.Store.Loaded = true;
    }
    // A series of the given pressures starting at measurement number `firstNo`.
    void AddSeries(int firstNo, std::initializer_list<double> pressures) {
        // RecordPos is set before appending, so it is the one-based position of the series' first
        // record.
        RefLine line;
        line.RecordPos = s.Store.Count() + 1;
        line.StartMeasNo = firstNo;
        line.Interval = 2;
        line.Start = {26, 3, 4, 5, 6, 7};
        s.Store.Ref(++s.Store.RefCount) = line;
        s.Store.RefLinesLoaded = true;
        int n = firstNo;
        for (double p : pressures) {
            MeasRecord r;
            r.MeasNo = n++;
            // n has already been incremented here, so n - 1 is this record's number, and only the
            // first record gets interval 2.
            r.Interval = n - 1 == firstNo ? 2 : 0;
            r.Salinity = 35;
            r.Conductivity = 42;
            // Temperature falls with depth, so a pressure of 9 gives 9.1.
            r.Temperature = 10 - p / 10;
            r.Pressure = p;
            s.Store.Append(r);
        }
    }
};

// With the mask on, 0.0 and 0.05 at the start and 0.01 at the end are dropped. That leaves indices
// 2 to 5, numbers 102 to 105. The second series follows at indices 7 and 8.
TEST_F(SelectionTest, MaskLeavesOutShallowEnds) {
    AddSeries(100, {0.0, 0.05, 0.2, 3, 5, 0.3, 0.01});
    AddSeries(200, {1, 2});
    SelectWholeSeries(s, 1);
    EXPECT_EQ(s.Sel.SelFirst, 2) << "the first two records are above 0.1 m";
    EXPECT_EQ(s.Sel.SelFirstNo, 102);
    EXPECT_EQ(s.Sel.SelLast, 5);
    EXPECT_EQ(s.Sel.SelCount, 4);
    EXPECT_EQ(s.Sel.SelSeries, 1);
    EXPECT_EQ(s.Store.CurrentSeries, 1);
    EXPECT_EQ(s.Sel.SelInterval, 2);

    s.Sel.MaskShallow = false;
    SelectWholeSeries(s, 1);
    EXPECT_EQ(s.Sel.SelFirst, 0);
    EXPECT_EQ(s.Sel.SelLast, 6);
    EXPECT_EQ(s.Sel.SelFirstNo, 100);
    SelectWholeSeries(s, 2);
    EXPECT_EQ(s.Sel.SelFirst, 7);
    EXPECT_EQ(s.Sel.SelLast, 8);
}

// When every record is shallower than the mask, the whole series stays selected instead of an
// empty range.
TEST_F(SelectionTest, SeriesShallowerThanTheMaskKeepsItsFullRange) {
    AddSeries(1, {0.01, 0.02, 0.05});
    SelectWholeSeries(s, 1);
    EXPECT_EQ(s.Sel.SelFirst, 0);
    EXPECT_EQ(s.Sel.SelLast, 2);
    EXPECT_EQ(s.Sel.SelCount, 3);
    EXPECT_EQ(s.Sel.SelFirstNo, 1);
}

// The depths 1 + 4 + 9 + 9 + 2 sum to 25. The two deepest records tie, and the turn is the first
// of them. Oxygen 50 at index 2 appears as the saturation maximum, while the concentration is
// derived from it.
TEST_F(SelectionTest, StatsCoverTheSelectedRangeAndFindTheTurn) {
    AddSeries(1, {1, 4, 9, 9, 2});
    s.Store.SetOxygen(2, 50);
    s.Sel.MaskShallow = false;
    SelectWholeSeries(s, 1);
    ComputeSelectionStats(s);
    const SelectionStats& st = s.Sel.Stats;
    EXPECT_EQ(st.Depth.Min, 1);
    EXPECT_EQ(st.Depth.Max, 9);
    EXPECT_EQ(st.Depth.Sum, 25);
    EXPECT_EQ(s.Sel.TurnIndex, 2) << "the first of the deepest records";
    EXPECT_DOUBLE_EQ(st.Temperature.Min, 10 - 0.9);
    EXPECT_EQ(st.OxygenSat.Max, 50);
    EXPECT_GT(st.OxygenConc.Max, 0);
    EXPECT_FALSE(st.SoundVel.Present);
    EXPECT_FALSE(st.Optional1.Present);
    EXPECT_TRUE(st.Density.Present);
    EXPECT_EQ(st.Count, 5);

    // Measurements 2 and 3 are indices 1 and 2, so the depth sum is 4 + 9 = 13, and the turn stays
    // at index 2.
    ApplySelection(s, 1, 2, 2, true);  // measurements 2 and 3
    EXPECT_TRUE(s.Sel.UpCast);
    EXPECT_EQ(s.Sel.SelFirst, 1);
    EXPECT_EQ(s.Sel.SelLast, 2);
    EXPECT_EQ(s.Sel.Stats.Depth.Sum, 13);
    EXPECT_EQ(s.Sel.TurnIndex, 2);
}

TEST_F(SelectionTest, DialogFieldsFollowEachOther) {
    AddSeries(100, std::initializer_list<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    SeriesSelectionModel dlg(s);
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.MinNo(), 100);
    EXPECT_EQ(dlg.MaxNo(), 111);
    EXPECT_EQ(dlg.First(), 100);
    EXPECT_EQ(dlg.Count(), 12);

    // Editing Count moves Last to First + Count - 1, which is 104.
    dlg.EditCount(5);
    EXPECT_EQ(dlg.Last(), 104) << "Count 5 with First 100";
    dlg.EditFirst(100);
    dlg.EditLast(90);
    EXPECT_EQ(dlg.First(), 90) << "Last below First moves First";
    EXPECT_EQ(dlg.Count(), 1);
    // Leaving the fields clamps First up to the series start, 100. Last follows it to keep the
    // count at 1.
    dlg.LeaveFields();
    EXPECT_EQ(dlg.First(), 100) << "clamped to the series when the field is left";
    EXPECT_EQ(dlg.Last(), 100);

    dlg.EditFirst(105);
    dlg.EditLast(108);
    EXPECT_EQ(dlg.Count(), 4);
    // The count of 50 is cut to the 7 records from 105 to 111 when the fields are left.
    dlg.EditCount(50);
    dlg.LeaveFields();
    EXPECT_EQ(dlg.Count(), 7);
    dlg.SetUpCast(true);
    dlg.EditCount(3);
    // Ok converts numbers to store indices: 105 - 100 = 5 through 107 - 100 = 7.
    dlg.Ok();
    EXPECT_EQ(s.Sel.SelFirst, 5);
    EXPECT_EQ(s.Sel.SelLast, 7);
    EXPECT_EQ(s.Sel.SelCount, 3);
    EXPECT_TRUE(s.Sel.UpCast);
    EXPECT_EQ(dlg.MaskCaption(), "Mask measurements with depth less than 0.1m");
}

TEST_F(SelectionTest, DialogListsTheSeriesAndStoresTheMaskChoice) {
    AddSeries(100, {1, 2, 3});
    AddSeries(7, {4, 5});
    SeriesSelectionModel dlg(s);
    ASSERT_TRUE(dlg.Open());
    // Each line holds the series number, first number, last number, record count and start date
    // and time, separated by vertical tabs.
    EXPECT_EQ(dlg.Lines(), (std::vector<std::string>{"1\v100\v102\v3\v26.03.04\t05:06:07",
                                                     "2\v7\v8\v2\v26.03.04\t05:06:07"}));
    bool stored = true;
    // The callback receives the mask choice as soon as SetMask changes it.
    s.OnMaskShallowChanged = [&](bool on) { stored = on; };
    dlg.ChooseSeries(2);
    dlg.SetMask(false);
    EXPECT_FALSE(stored);
    EXPECT_EQ(dlg.First(), 7);
    EXPECT_EQ(dlg.Count(), 2);

    // A session with no data cannot open the dialog. Its selection keeps the defaults of first
    // number 1, count 1 and interval 5.
    Session empty;
    SeriesSelectionModel none(empty);
    EXPECT_FALSE(none.Open());
    EXPECT_EQ(empty.Sel.SelFirstNo, 1);
    EXPECT_EQ(empty.Sel.SelCount, 1);
    EXPECT_EQ(empty.Sel.SelInterval, 5);
}

TEST(StartTimes, MovingASeriesStartMovesItsRecords) {
    test::TempDir dir;
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 10;
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "t", spec));
    Session s;
    s.Store.FileBase = dir / "t";
    ASSERT_TRUE(OpenFileSet(s));
    const TDateTime before = *s.Store.DateTimeOf(15);

    StartTimeModel dlg(s);
    ASSERT_EQ(dlg.Lines().size(), 2u);
    dlg.ChooseLine(2);
    StartTimeModel::Fields f = dlg.Shown();
    f.Hour += 1;
    dlg.SetFields(f);
    dlg.ChooseLine(1);  // stores line 2 first
    ASSERT_TRUE(dlg.Ok());
    EXPECT_NEAR(*s.Store.DateTimeOf(15) - before, 1.0 / 24, 1e-9);
    EXPECT_TRUE(FileExists(dir / "t.~VX8"));
    EXPECT_TRUE(FileExists(dir / "t.~RF2"));

    // Reopening from disk checks that Ok wrote both the moved record dates and the new start time.
    Session reopened;
    reopened.Store.FileBase = dir / "t";
    ASSERT_TRUE(OpenFileSet(reopened));
    EXPECT_EQ(reopened.Store.RecordAt(15).Date, s.Store.RecordAt(15).Date);
    EXPECT_EQ(reopened.Store.Ref(2).Start.Hour, s.Store.Ref(2).Start.Hour);
}

TEST(StartTimes, DayIsLimitedToTheMonth) {
    Session s;
    StartTimeModel dlg(s);
    dlg.SetFields({24, 2, 31, 0, 0, 0});
    EXPECT_EQ(dlg.Shown().Day, 29) << "2024 is a leap year";
    dlg.SetFields({23, 2, 31, 0, 0, 0});
    EXPECT_EQ(dlg.Shown().Day, 28);
    // Out-of-range values are clamped: day 40 becomes 31 in December, and hour 25 becomes 23.
    dlg.SetFields({99, 12, 40, 25, 61, 61});
    EXPECT_EQ(dlg.Shown().Day, 31);
    EXPECT_EQ(dlg.Shown().Hour, 23);
    dlg.SetFields({0, 2, 29, 0, 0, 0});
    EXPECT_EQ(dlg.Shown().Day, 29) << "00 is 2000, a leap year";
}

}  // namespace
}  // namespace vx
