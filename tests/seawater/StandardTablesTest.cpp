/*
 * Tests the standard-depth table, the standard-temperature crossing list, the sectioned depth grid
 * and multi-pass averaging over time windows, all built from one measurement series. The fixture
 * fills a Session with one reference line and synthetic records whose salinity follows depth
 * exactly, so interpolated values can be checked by hand from the depth alone. Each test calls
 * Load, may set UpCast, grid sections or multi-pass settings, then runs a builder and compares
 * levels, HasData flags and interpolated columns. Tests that loop over cases clear the store and
 * set Loaded again before each Load.
 */
#include "seawater/StandardTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/DateTime.h"
#include "seawater/SelectionOps.h"

namespace vx {
namespace {

// One series of pressures (depth type pressure, so depths read plainly),
// temperature given per record, salinity 35 + depth / 100.
class TablesTest : public ::testing::Test {
  protected:
    // The session every builder reads; SetUp prepares its header and settings, and Load fills its
    // store and selection.
    Session s;

    // DeriveFlags runs after the header fields are set, so it sees them;
    // ColumnValuesAreDepthWeighted repeats this order after adding a channel.
    void SetUp() override {
        s.Store.Header.FileType = 12;
        s.Store.Header.ChannelFlags = 0xF;
        s.DeriveFlags();
        s.Settings.DepthType = 0;
        s.Store.Loaded = true;
    }

    // Appends one record per entry of depths, numbered from 1 and timed interval seconds apart
    // from the reference line's start; a non-empty temps must be as long as depths. The whole
    // series is then selected.
    void Load(const std::vector<double>& depths, const std::vector<double>& temps = {},
              int interval = 1) {
        RefLine line;
        line.RecordPos = 1;
        line.StartMeasNo = 1;
        line.Interval = static_cast<int16_t>(interval);
        // These bytes give year 26 and the 05:06:07 start that MultiPassAveragesInTimeWindows
        // checks against.
        line.Start = {26, 3, 4, 5, 6, 7};
        s.Store.Ref(1) = line;
        s.Store.RefCount = 1;
        s.Store.RefLinesLoaded = true;
        const TDateTime start = *DateTimeFromBytes(line.Start);
        for (std::size_t i = 0; i < depths.size(); ++i) {
            MeasRecord r;
            r.MeasNo = static_cast<int>(i) + 1;
            // Record i lies i * interval seconds after the start, converted to days: with interval
            // 60, record 4 is 240 / 86400 days on.
            r.Date = BytesFromDateTime(start + static_cast<double>(i) * interval / kSecondsPerDay);
            r.Pressure = depths[i];
            // Default temperature falls 0.01 degree per metre: 9.96 at 4 m and 9.94 at 6 m, so
            // 9.95 at 5 m.
            r.Temperature = temps.empty() ? 10 - depths[i] / 100 : temps[i];
            r.Salinity = 35 + depths[i] / 100;
            r.Conductivity = 40;
            s.Store.Append(r);
        }
        s.Sel.MaskShallow = false;
        SelectWholeSeries(s, 1);
    }

    // Keeps only each row's Level, so a whole table can be compared with one vector.
    static std::vector<double> Levels(const std::vector<StdDepthRow>& rows) {
        std::vector<double> out;
        for (const auto& r : rows)
            out.push_back(r.Level);
        return out;
    }
};

TEST_F(TablesTest, DownCastStartingBelowTheFirstLevels) {
    Load({4, 6, 12, 20});
    const auto rows = BuildStdDepthTable(s, kDefaultStdDepths);
    EXPECT_EQ(Levels(rows), (std::vector<double>{1, 2, 3, 5, 7, 10, 15}))
        << "no row at or below the deepest measurement (20 m is not passed)";
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(rows[k].HasData) << rows[k].Level;
    ASSERT_TRUE(rows[3].HasData);
    EXPECT_DOUBLE_EQ(rows[3].Temperature, 10 - 0.05) << "5 m between 4 and 6 m";
    EXPECT_DOUBLE_EQ(rows[5].Salinity, 35.10) << "10 m between 6 and 12 m";
    // An interpolated row's LevelCopy equals its Level.
    EXPECT_EQ(rows[5].LevelCopy, 10);
}

// A missing value (-999) is no number to interpolate: a row between it and
// a measured one has none there, and a measurement without a depth has no
// place in the table.
TEST_F(TablesTest, MissingValuesAreNotInterpolated) {
    // The first record has no depth, and the 6 m record has no temperature. Salinity stays defined
    // at every depth, so 5 m still gets 35.05. 15 m lies 3/8 of the way from 12 m (9.88) to 20 m
    // (9.80): 9.88 - 0.03 = 9.85.
    Load({kMissing, 4, 6, 12, 20}, {10, 9.96, kMissing, 9.88, 9.80});
    const auto rows = BuildStdDepthTable(s, kDefaultStdDepths);
    EXPECT_EQ(Levels(rows), (std::vector<double>{1, 2, 3, 5, 7, 10, 15}));
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(rows[k].HasData) << rows[k].Level << " m lies above the first depth";
    ASSERT_TRUE(rows[3].HasData);
    EXPECT_EQ(rows[3].Temperature, kMissing) << "5 m between 4 m and the missing temperature";
    EXPECT_NEAR(rows[3].Salinity, 35.05, 1e-12);
    EXPECT_EQ(rows[5].Temperature, kMissing) << "10 m";
    EXPECT_NEAR(rows[6].Temperature, 9.85, 1e-12) << "15 m between 12 and 20 m";
}

// Levels run to 40 m only, because the 50 m bottom is not passed. 40 m lies halfway from 30 m (14)
// to 50 m (10), giving 12.
TEST_F(TablesTest, YoYoDownCastUsesOnlyNewDescents) {
    // Down to 30 m, back up to 10 m, down to 50 m.
    Load({0, 30, 10, 50}, {20, 14, 18, 10});
    const auto rows = BuildStdDepthTable(s, kDefaultStdDepths);
    EXPECT_EQ(Levels(rows), (std::vector<double>{1, 2, 3, 5, 7, 10, 15, 20, 25, 30, 40}));
    // 40 m lies between the 30 m and the 50 m measurement; the 10 m return
    // plays no part.
    EXPECT_DOUBLE_EQ(rows.back().Temperature, 12);
    EXPECT_DOUBLE_EQ(rows[9].Temperature, 14) << "30 m: the value at the 30 m measurement";
}

// The descent reaches 600 m and the ascent ends at 0.5 m, above the first level, so all 33 levels
// from 1 to 500 m have data. Salinity is 35 + depth / 100, so 39.75 in rows[31] means the value is
// interpolated at 475 m.
TEST_F(TablesTest, UpCastFromBelowTheLastLevelStartsAt500) {
    s.Sel.UpCast = true;
    Load({100, 600, 450, 100, 0.5});
    s.Sel.UpCast = true;
    const auto rows = BuildStdDepthTable(s, kDefaultStdDepths);
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows.front().Level, 1);
    EXPECT_EQ(rows.back().Level, 500);
    for (const auto& r : rows)
        EXPECT_TRUE(r.HasData) << r.Level;
    // 500 m is two thirds of the way from 600 m up to 450 m.
    EXPECT_NEAR(rows.back().Salinity, 35 + 500.0 / 100, 1e-12);
    EXPECT_NEAR(rows[31].Salinity, 35 + 4.75, 1e-12);
}

// Each case pairs a profile with the expected level list and count of rows with data. An ascent
// that stops at 12 m fills 25, 20 and 15 m. One that stops at 25.5 m crosses no level. A bottom at
// 0.8 m gives no rows at all. A bottom at 30 m ends the list at 25 m, and the return to 0 m fills
// all nine rows.
TEST_F(TablesTest, UpCastEdgeCases) {
    struct Case {
        const char* name;
        std::vector<double> depths;
        std::vector<double> levels;
        int withData;
    };
    const Case cases[] = {
        {"ascent stops at 12 m", {0, 26, 12}, {1, 2, 3, 5, 7, 10, 15, 20, 25}, 3},
        {"no level crossed: rows without data", {0, 26, 25.5}, {1, 2, 3, 5, 7, 10, 15, 20, 25}, 0},
        {"bottom not deeper than the first level", {0, 0.8, 0.2}, {}, 0},
        {"bottom exactly on a level", {0, 30, 0}, {1, 2, 3, 5, 7, 10, 15, 20, 25}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is emptied and marked loaded again so each case starts like SetUp left it.
        s.Store.Clear();
        s.Store.Loaded = true;
        Load(c.depths);
        s.Sel.UpCast = true;
        const auto rows = BuildStdDepthTable(s, kDefaultStdDepths);
        EXPECT_EQ(Levels(rows), c.levels);
        int withData = 0;
        for (const auto& r : rows)
            withData += r.HasData ? 1 : 0;
        EXPECT_EQ(withData, c.withData);
    }
}

// Sound velocity here is 1500 + depth. The average at 5 m weights each level's value by its
// distance from the previous level: 1 m each for 1, 2 and 3 m, and 2 m for 5 m, over 5 m in all.
TEST_F(TablesTest, ColumnValuesAreDepthWeighted) {
    // Adds the sound-velocity channel and re-derives the flags so the table carries that column.
    s.Store.Header.ChannelFlags = 0xF | ch::SoundVel;
    s.DeriveFlags();
    Load({0, 10, 20});
    for (int i = 0; i < 3; ++i)
        s.Store.RecordAt(i).SoundVel = 1500 + i * 10;  // 1500 + depth
    const auto rows = BuildStdDepthTable(s, kDefaultStdDepths);
    ASSERT_GE(rows.size(), 6u);
    // Levels 1, 2, 3, 5: sound velocity 1501, 1502, 1503, 1505.
    const double expected = (1501 * 1 + 1502 * 1 + 1503 * 1 + 1505 * 2) / 5.0;
    EXPECT_NEAR(rows[3].AvgSoundVel, expected, 1e-9);
    EXPECT_GT(rows[3].Gravity, 9.7);
    EXPECT_GT(rows[3].AvgDensity, 20) << "density is shown for a file with S, T and P";
}

// Only the first three standard temperatures (15, 30, 12) lie inside the profiles; the rest are
// set far below them. Each entry is compared as the pair (StdTempNo, Index). Case 4: 15 is crossed
// going from 15.5 to 13, and 12 going from 13 to 11. Temperature 2 (30) is never crossed but lies
// between them, so it keeps a kNoCrossing entry. Case 5 starts below 15, so only temperature 3
// appears.
TEST_F(TablesTest, Crossings) {
    std::array<double, kStdTempCount> temps{};
    for (int j = 0; j < kStdTempCount; ++j)
        temps[static_cast<std::size_t>(j)] = -50 - j;  // never crossed
    temps[0] = 15;
    temps[1] = 30;
    temps[2] = 12;
    struct Case {
        const char* name;
        std::vector<double> depths, temps;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {"twice within 3 m counts once", {10, 11, 12, 13, 20}, {16, 14, 16, 14, 14}, {{1, 1}}},
        {"consecutive measurements count once", {0, 10, 20, 30}, {16, 15, 14, 14}, {{1, 1}}},
        {"the next crossing must not follow at once",
         {0, 10, 20, 30, 31},
         {16, 14, 16, 14, 14},
         {{1, 1}, {1, 3}}},
        {"a gap between crossed temperatures is kept, trailing ones dropped",
         {0, 10, 20, 30},
         {16, 15.5, 13, 11},
         {{1, 2}, {2, kNoCrossing}, {3, 3}}},
        {"temperatures never crossed before the first give no entry",
         {0, 10, 20, 30},
         {14, 13, 11.5, 11},
         {{3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Store.Clear();
        s.Store.Loaded = true;
        std::vector<double> depths = c.depths;
        // One more record, 50 m deeper and at the same temperature, is added so the last listed
        // measurement lies inside the down-cast range without adding a crossing.
        depths.push_back(depths.back() + 50);  // the bottom ends the down-cast range
        std::vector<double> t = c.temps;
        t.push_back(t.back());
        Load(depths, t);
        const CrossingList list = BuildCrossingList(s, temps);
        EXPECT_TRUE(list.Valid);
        std::vector<std::pair<int, int>> got;
        for (const Crossing& x : list.Entries)
            got.emplace_back(x.StdTempNo, x.Index);
        EXPECT_EQ(got, c.expected);
    }
}

// With 15 entries for each temperature, six temperatures fill 90 entries and the hundred-entry cap
// falls inside the seventh. That is why the last entry belongs to temperature 7.
TEST_F(TablesTest, CrossingListStopsAtOneHundredEntries) {
    // A sawtooth between 0.5 and 20.5 degrees, 10 m a step: every standard
    // temperature is crossed at every step, and every second step counts
    // (a crossing right after one does not), 15 per temperature.
    std::vector<double> depths, temps;
    for (int k = 0; k < 30; ++k) {
        depths.push_back(k * 10.0);
        temps.push_back(k % 2 == 0 ? 20.5 : 0.5);
    }
    Load(depths, temps);
    const CrossingList list = BuildCrossingList(s, DefaultStdTemps());
    ASSERT_EQ(list.Entries.size(), static_cast<std::size_t>(kMaxCrossings));
    EXPECT_EQ(list.Entries.front().StdTempNo, 1);
    EXPECT_EQ(list.Entries.back().StdTempNo, 7);
}

// Crossing {1, 1} with 15 degrees lies halfway from 0 m (16) to 10 m (14). The row's Level is
// therefore the interpolated depth, 5 m, with salinity 35.05. A kNoCrossing entry yields a row
// without data.
TEST_F(TablesTest, CrossingRowInterpolatesAtTheStandardTemperature) {
    Load({0, 10, 20, 30}, {16, 14, 13, 12});
    const StdDepthRow row = CrossingRow(s, {1, 1}, 15);
    ASSERT_TRUE(row.HasData);
    EXPECT_DOUBLE_EQ(row.Level, 5);
    EXPECT_DOUBLE_EQ(row.Temperature, 15);
    EXPECT_DOUBLE_EQ(row.Salinity, 35.05);
    EXPECT_FALSE(CrossingRow(s, {2, kNoCrossing}, 15).HasData);
}

// With the default sections, the grid steps 0.1 m up to 5 m, 1 m up to 50 m, then 10 m. The loop
// stops before 75 m, so 60 and 70 m are the last two levels. StartAt moves to the grid level at or
// above the given depth, and Previous moves one level shallower.
TEST(SectionGridTest, BoundariesAreExact) {
    const auto sections = DefaultDepthSections();
    SectionGrid grid(sections);
    grid.StartAtTop();
    std::vector<double> levels;
    while (grid.Level() < 75) {
        levels.push_back(grid.Level());
        grid.Next();
    }
    ASSERT_EQ(levels.size(), 49u + 45u + 3u);
    EXPECT_NEAR(levels[0], 0.1, 1e-12);
    EXPECT_NEAR(levels[48], 4.9, 1e-9);
    EXPECT_EQ(levels[49], 5.0) << "the section start itself, not 50 sums of 0.1";
    EXPECT_EQ(levels[50], 6.0);
    EXPECT_EQ(levels[93], 49.0);
    EXPECT_EQ(levels[94], 50.0);
    EXPECT_EQ(levels[96], 70.0);

    // Back up: 50 -> 49, 5 -> 4.9, 0.1 -> no level.
    grid.StartAt(50.5);
    EXPECT_EQ(grid.Level(), 50);
    grid.Previous();
    EXPECT_EQ(grid.Level(), 49);
    grid.StartAt(5.2);
    EXPECT_EQ(grid.Level(), 5);
    grid.Previous();
    EXPECT_NEAR(grid.Level(), 4.9, 1e-9);
    grid.StartAt(0.15);
    EXPECT_NEAR(grid.Level(), 0.1, 1e-12);
    grid.Previous();
    EXPECT_FALSE(grid.Level() > 0) << "no level at or above the surface";
}

// Counts each section's levels down to the given maximum depth. With the third section off, the
// second section's 1 m step runs on to the maximum: 6 through 73 m is 68 levels.
TEST(SectionGridTest, LevelCounts) {
    const auto d = DefaultDepthSections();
    EXPECT_EQ(SectionLevelCounts(d, 73), (std::array<int, 3>{50, 45, 3}));
    EXPECT_EQ(SectionLevelCounts(d, 30), (std::array<int, 3>{50, 25, 0}));
    EXPECT_EQ(SectionLevelCounts(d, 3), (std::array<int, 3>{30, 0, 0}));
    auto two = d;
    two[2].Active = false;
    EXPECT_EQ(SectionLevelCounts(two, 73), (std::array<int, 3>{50, 68, 0}));
}

// The deepest record is 52 m, which is short of 60 m, so both tables end at 50 m. Without
// multi-pass, no windows are produced. The up-cast table keeps shallow-to-deep order; its ascent
// ends at 12 m, so only rows from 13 m down carry data.
TEST_F(TablesTest, SectionedOnePassDownAndUp) {
    Load({0.05, 5.5, 52, 12});
    std::vector<StdDepthAverage> windows;
    const auto down = BuildSectionedTable(s, DefaultDepthSections(), {}, windows);
    ASSERT_EQ(down.size(), 49u + 45u + 1u) << "0.1 ... 4.9, 5 ... 49, 50; not 60";
    EXPECT_EQ(down[94].Level, 50.0);
    EXPECT_TRUE(down.front().HasData);
    EXPECT_TRUE(windows.empty());

    s.Sel.UpCast = true;
    const auto up = BuildSectionedTable(s, DefaultDepthSections(), {}, windows);
    // Above 50 m the grid is section 2's: rows with data from 50 m up to
    // 13 m (the ascent ends at 12 m), none from 12 m up.
    ASSERT_EQ(up.size(), 49u + 45u + 1u);
    EXPECT_EQ(up.back().Level, 50.0);
    EXPECT_EQ(up[49 + 44].Level, 49.0);
    EXPECT_TRUE(up[49 + 8].HasData) << up[49 + 8].Level;   // 13 m
    EXPECT_FALSE(up[49 + 7].HasData) << up[49 + 7].Level;  // 12 m
    EXPECT_FALSE(up.front().HasData);
    EXPECT_NEAR(up.front().Level, 0.1, 1e-9);
}

// TurningPoints gives the start and the 50 m bottom; the rise to 35 m is not a turn. No full
// descent-and-return pass exists, so the multi-pass table is empty.
TEST_F(TablesTest, MultiPassWithoutAFullDescentIsEmpty) {
    // Down to 50 m but never back above 40 % of it.
    Load({0, 20, 50, 40, 35});
    EXPECT_EQ(TurningPoints(s), (std::vector<int>{0, 2}));
    std::vector<StdDepthAverage> windows;
    MultiPassSettings m;
    m.Enabled = true;
    EXPECT_TRUE(BuildSectionedTable(s, DefaultDepthSections(), m, windows).empty());
}

// Two passes 0 -> 5 -> 0 m, one measurement a minute, averaged over
// 2-minute windows on a 1 m grid. Pass 1 has T = 10 + depth, pass 2
// T = 20 + depth.
TEST_F(TablesTest, MultiPassAveragesInTimeWindows) {
    // The turning points split this into four half-passes. Rows are grouped by level with the
    // three windows inside each level. At 1 m, pass 1 gives 11 both down and up, and pass 2 gives
    // 21. The last window averages 11 and 21 to 16, and at 4 m averages 14 and 24 to 19. Level 5
    // is the bottom and gets no row.
    Load({0, 2.5, 5, 2.5, 0, 2.5, 5, 2.5, 0}, {10, 12.5, 15, 12.5, 20, 22.5, 25, 22.5, 20}, 60);
    EXPECT_EQ(TurningPoints(s), (std::vector<int>{0, 2, 4, 6, 8}));
    std::array<DepthSection, 3> grid = DefaultDepthSections();
    grid[0].Increment = 1;
    grid[1].Active = grid[2].Active = false;
    MultiPassSettings m{true, 0, 2};
    std::vector<StdDepthAverage> windows;
    const auto table = BuildSectionedTable(s, grid, m, windows);

    // The first two rows of pass 2 (measurement 5, 300 s) close the windows
    // at 0 s and 120 s, which hold pass 1 only; the last window (240 s) holds
    // the mean of both passes.
    ASSERT_EQ(windows.size(), 3u);
    const TDateTime t0 = *s.Store.DateTimeOf(0);
    EXPECT_NEAR((windows[1].Time - t0) * kSecondsPerDay, 120, 1e-6);
    EXPECT_NEAR((windows[2].Time - t0) * kSecondsPerDay, 240, 1e-6);
    ASSERT_EQ(table.size(), 12u) << "levels 1 to 4, three windows each";
    const double expectedT[] = {11, 11, 16};
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(table[w].Level, 1);
        EXPECT_NEAR(table[w].Temperature, expectedT[w], 1e-12) << w;
    }
    EXPECT_EQ(table[11].Level, 4);
    EXPECT_NEAR(table[11].Temperature, 19, 1e-12);
    EXPECT_EQ(table[2].Minute, 10) << "05:06:07 + 240 s";
    EXPECT_EQ(table[2].Second, 7);
    EXPECT_EQ(table[2].Year, 26);

    // A 2 m limit keeps levels 1 and 2: two levels times three windows.
    m.MaxDepth = 2;
    EXPECT_EQ(BuildSectionedTable(s, grid, m, windows).size(), 6u);
}

TEST_F(TablesTest, MultiPassLevelOfAPositionFirstSeenWithoutData) {
    // Pass 1 starts at 2.5 m, so its first rows have no data; pass 2 starts
    // at the surface and fills them. The averaged level must stay the level.
    Load({2.5, 5, 0, 5, 0}, {}, 60);
    std::array<DepthSection, 3> grid = DefaultDepthSections();
    grid[0].Increment = 1;
    grid[1].Active = grid[2].Active = false;
    std::vector<StdDepthAverage> windows;
    // All five records fall in one window here, so each level appears once.
    const auto table = BuildSectionedTable(s, grid, {true, 0, 30}, windows);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(Levels(table), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(table[0].HasData);
    EXPECT_DOUBLE_EQ(table[0].LevelCopy, 1);
}

// Crossings are cached by the holder. Changing StdTemps does not affect the cached list until
// InvalidateCrossings or a new Build discards it. Index 4 holds 16 in the default settings, as its
// restoration below shows.
TEST_F(TablesTest, TablesHolderBuildsAndInvalidatesCrossings) {
    Load({0, 10, 20, 30}, {16, 14, 13, 12});
    StandardTables tables;
    TableSettings t;
    tables.Build(s, t);
    EXPECT_FALSE(tables.StdDepthRows().empty());
    EXPECT_FALSE(tables.SectionRows().empty());
    EXPECT_EQ(tables.Crossings(s, t).Entries.size(), 5u) << "16, 15, 14, 13 and 12";
    t.StdTemps[4] = 100;  // 16 becomes a temperature never crossed
    EXPECT_EQ(tables.Crossings(s, t).Entries.size(), 5u) << "kept until invalidated";
    tables.InvalidateCrossings();
    EXPECT_EQ(tables.Crossings(s, t).Entries.size(), 4u);
    tables.Build(s, t);
    t.StdTemps[4] = 16;
    EXPECT_EQ(tables.Crossings(s, t).Entries.size(), 5u) << "a build invalidates the list";
    tables.Clear();
    EXPECT_TRUE(tables.StdDepthRows().empty());
}

// A depth of 1e12 must not make the sectioned grid grow without bound.
TEST_F(TablesTest, DamagedDepthDoesNotExhaustMemory) {
    Load({0, 1e12});
    std::vector<StdDepthAverage> windows;
    const auto rows = BuildSectionedTable(s, DefaultDepthSections(), {}, windows);
    EXPECT_LE(rows.size(), 100000u);
}

// With Loaded set but no records, all three builders return empty results.
TEST_F(TablesTest, NoFileGivesEmptyTables) {
    std::vector<StdDepthAverage> windows;
    EXPECT_TRUE(BuildStdDepthTable(s, kDefaultStdDepths).empty());
    EXPECT_TRUE(BuildSectionedTable(s, DefaultDepthSections(), {true, 0, 30}, windows).empty());
    EXPECT_TRUE(BuildCrossingList(s, DefaultStdTemps()).Entries.empty());
}

}  // namespace
}  // namespace vx
