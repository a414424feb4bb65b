/*
 * Exercises the block-based record store: dates decoded per record, searches by measurement
 * number, and series lookup from series lines and start markers. It also covers the fixed capacity
 * with defaults for unfilled blocks, the flags derived from header type and channel bits, and the
 * model names and series start position. Each test builds its own store and fills only the fields
 * it checks.
 */
#include <gtest/gtest.h>

#include "data/MeasStore.h"

namespace vx {
namespace {

// Builds a record with only the number, the start marker (Interval) and the date set; the default
// date's year byte 26 decodes to 2026, as the last expectation below shows.
MeasRecord Rec(int measNo, int16_t interval = 0, DateBytes date = {26, 1, 2, 3, 4, 5}) {
    MeasRecord r;
    r.MeasNo = measNo;
    r.Interval = interval;
    r.Date = date;
    return r;
}

TEST(MeasStore, DateTimeOfHandlesOutsideIndicesUnstampedAndInvalidRecords) {
    MeasStore st;
    st.Append(Rec(1, 1, {26, 1, 2, 3, 4, 5}));
    st.Append(Rec(2, 0, {0x50, 1, 1, 0, 0, 0}));
    st.Append(Rec(3, 0, {26, 2, 30, 0, 0, 0}));
    // Indices outside 0..Count()-1 give the date 1899-01-01 rather than failing.
    EXPECT_EQ(st.DateTimeOf(-1), EncodeDate(1899, 1, 1));
    EXPECT_EQ(st.DateTimeOf(st.Count()), EncodeDate(1899, 1, 1));
    EXPECT_EQ(st.DateTimeOf(1), 0.0);  // year byte 0x50: no time stamp, never 1980
    EXPECT_FALSE(st.DateTimeOf(2));    // 30 February
    EXPECT_EQ(st.DateTimeOf(0), EncodeDateTime({2026, 1, 2, 3, 4, 5, 0}));
}

TEST(MeasStore, IndexOfMeasNoSettlesOnTheLastNumberNotAbove) {
    MeasStore st;
    for (int n : {10, 11, 12, 20, 21, 22, 23})
        st.Append(Rec(n));
    struct Case {
        int n, index;
        const char* legend;
    } cases[] = {
        {5, 0, "below the first number"}, {10, 0, "the first"},
        {12, 2, "inside the first run"},  {15, 2, "inside the gap: last record not above"},
        {20, 3, "first after the gap"},   {23, 6, "the last"},
        {500, 6, "above the last"},
    };
    // For a number between stored ones the search returns the last record whose number is not
    // above it: 15 lies between 12 at index 2 and 20 at index 3, so the answer is 2.
    for (const auto& c : cases)
        EXPECT_EQ(st.IndexOfMeasNo(c.n), c.index) << c.legend;
    MeasStore empty;
    // An empty store also answers 0.
    EXPECT_EQ(empty.IndexOfMeasNo(3), 0);
}

TEST(MeasStore, SeriesOfRecordUsesStartNumbersAndSeriesStartMarkers) {
    MeasStore st;
    for (int n = 1; n <= 10; ++n)
        st.Append(Rec(n, n == 1 || n == 6 ? 1 : 0));
    st.RefCount = 2;
    st.Ref(1).StartMeasNo = 1;
    st.Ref(2).StartMeasNo = 6;
    EXPECT_EQ(st.SeriesOfRecord(0), 1);
    EXPECT_EQ(st.SeriesOfRecord(4), 1);
    EXPECT_EQ(st.SeriesOfRecord(5), 2);
    EXPECT_EQ(st.SeriesOfRecord(9), 2);
    st.RecordAt(7).Interval = 1;  // a start marker no series line knows
    // Index 7 holds number 8; it is marked as a start but matches no StartMeasNo, so it belongs to
    // no series. Index 10 is past the end of the store.
    EXPECT_EQ(st.SeriesOfRecord(7), -1);
    EXPECT_EQ(st.SeriesOfRecord(10), -1);
}

TEST(MeasStore, HoldsAtMost100000RecordsInBlocks) {
    MeasStore st;
    // Valid indices are 0..99999; putting at the last one makes the count 100000 and fills every
    // block below it with default records.
    EXPECT_FALSE(st.Put(100000, Rec(1)));
    EXPECT_FALSE(st.Put(-1, Rec(1)));
    EXPECT_TRUE(st.Put(99999, Rec(7)));
    EXPECT_EQ(st.Count(), 100000);
    EXPECT_EQ(st.RecordAt(99999).MeasNo, 7);
    EXPECT_EQ(st.RecordAt(4000).Salinity, kMissing);  // blocks in between exist, with defaults
    EXPECT_FALSE(st.Append(Rec(8)));
    // Slots that were never written read back as kMissingPosition for positions and 0 for oxygen.
    EXPECT_EQ(st.PositionAt(5).Lat, kMissingPosition);
    EXPECT_EQ(st.Oxygen(5), 0.0f);
    st.Clear();
    EXPECT_EQ(st.Count(), 0);
}

TEST(MeasStore, DerivedFlagsFollowTheHeaderBits) {
    MeasStore st;
    st.Header.FileType = 12;
    st.Header.ChannelFlags = 0x8;
    // The argument alone decides DensityComputable; with only the pressure bit in a type-12 header
    // the store is pressure-only.
    st.DeriveFlags(false);
    EXPECT_TRUE(st.Flags().PressureOnly);
    EXPECT_FALSE(st.Flags().DensityComputable);
    st.DeriveFlags(true);
    EXPECT_TRUE(st.Flags().DensityComputable);

    st.Header.ChannelFlags = 0x4000 | 0x10000 | 0x2000 | 0x1 | 0x8;
    st.DeriveFlags(false);
    const DerivedFlags& f = st.Flags();
    EXPECT_TRUE(f.HasSalinity && f.HasSalOrCond && !f.HasConductivity);
    EXPECT_TRUE(f.Opt1IsOS && f.Opt1IsRinko && f.HasOptional1Typed);
    EXPECT_TRUE(f.Opt2IsOptOx && f.HasOptional2 && f.HasOptionalFile);
    EXPECT_FALSE(f.HasOptional1);
    EXPECT_FALSE(f.PressureOnly);

    // Version 6 and older hold a configuration code: 16 = S, c, OX, optional.
    st.Header.FileType = 6;
    st.Header.ChannelFlags = 16;
    st.DeriveFlags(false);
    EXPECT_TRUE(st.Flags().HasSalinity && st.Flags().HasSoundVel && st.Flags().HasOxygen &&
                st.Flags().HasOptional1);
    EXPECT_FALSE(st.Flags().HasConductivity);
}

TEST(MeasStore, ModelNamesAndSeriesPositions) {
    MeasStore st;
    EXPECT_EQ(ModelNameOf(0), "VX810");
    EXPECT_EQ(ModelNameOf(5), "VX820");
    EXPECT_EQ(ModelNameOf(6), "STD");
    EXPECT_EQ(ModelNameOf(255), "STD");
    // The start position comes from the current series' line, and a longitude of -998.5 counts as
    // none; a current series past RefCount gives false.
    st.RefCount = 1;
    st.RefLinesLoaded = true;
    st.CurrentSeries = 1;
    st.Ref(1).StartLat = 60;
    st.Ref(1).StartLon = -998.5;
    EXPECT_FALSE(st.SeriesHasStartPos());
    st.Ref(1).StartLon = 5;
    EXPECT_TRUE(st.SeriesHasStartPos());
    st.CurrentSeries = 2;
    EXPECT_FALSE(st.SeriesHasStartPos());
}

}  // namespace
}  // namespace vx
