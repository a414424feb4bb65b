/*
 * Tests the section tools. LoadSection reads picked series from one or more file sets into casts,
 * each with a distance along the track. GridSection lays the cast profiles onto a grid of distance
 * by depth. The scale helpers turn value ranges into levels, bands and colours. Distances are
 * checked against the test's own haversine, and the grid against binning each cast by itself.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/FileSet.h"
#include "graphs/SectionCasts.h"
#include "graphs/SectionGrid.h"
#include "graphs/SectionPlan.h"
#include "graphs/SectionScale.h"
#include "processing/BinnedCast.h"
#include "support/CastGenerator.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::CastPlace;
using test::CastRecipe;
using test::GeneratedCast;

// The test's own great-circle distance: haversine on a sphere of 6371 km.
double HaversineKm(double lat1, double lon1, double lat2, double lon2) {
    // Converts degrees to radians.
    const double r = std::numbers::pi / 180;
    // The haversine term lies in 0 to 1: sin² of half the latitude difference plus cos·cos·sin² of
    // half the longitude difference.
    const double a =
        std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
        std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    // The central angle from atan2, times twice the radius. From 60°N 5°E to 60.2°N 5.4°E this
    // gives roughly 31 km.
    return 2 * 6371.0 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// The temperature falls by 0.1 per unit of pressure from the surface value, so with the default 14
// the lambda gives 12 at pressure 20.
GeneratedCast CastTo(double bottom, unsigned seed, double surfaceT = 14.0) {
    CastRecipe r;
    r.Bottom = bottom;
    r.LoopAt = 0;
    r.Seed = seed;
    r.Temperature = [surfaceT](double p) { return surfaceT - 0.1 * p; };
    return GenerateCast(r);
}

// A transect over two file sets: a ship steaming north-east, one leg
// across the date line.
TEST(Section, DistancesAlongTheTrackAreGreatCircleSums) {
    test::TempDir dir;
    const std::vector<CastPlace> first = {{60.0, 5.0}, {60.2, 5.4}, {60.5, 6.1}};
    // The second set crosses the date line: going from 179.9 to -179.6 is half a degree east, not
    // 359.5 degrees west.
    const std::vector<CastPlace> second = {{-10.0, 179.9}, {-10.3, -179.6}};
    ASSERT_TRUE(
        test::WriteCastsAt(dir / "A", {CastTo(20, 1), CastTo(25, 2), CastTo(30, 3)}, first));
    ASSERT_TRUE(test::WriteCastsAt(dir / "B", {CastTo(20, 4), CastTo(22, 5)}, second));
    const std::vector<SectionSeries> picked = {
        {dir / "A", 1}, {dir / "A", 2}, {dir / "A", 3}, {dir / "B", 1}, {dir / "B", 2}};
    Session like;
    const SectionData d = LoadSection(like, picked, {});
    ASSERT_TRUE(d.Ok) << d.Error;
    ASSERT_EQ(d.Casts.size(), 5u);

    std::vector<CastPlace> track = first;
    track.insert(track.end(), second.begin(), second.end());
    double expected = 0;
    // Sums the leg lengths in pick order across both file sets. The first cast sits at distance 0,
    // where the relative tolerance is zero, so its value must match exactly.
    for (std::size_t k = 0; k < track.size(); ++k) {
        if (k > 0)
            expected += HaversineKm(track[k - 1].Lat, track[k - 1].Lon, track[k].Lat, track[k].Lon);
        EXPECT_NEAR(d.Casts[k].Profile.Distance, expected, 1e-3 * expected) << "cast " << k;
        EXPECT_EQ(d.Casts[k].Source, picked[k]);
    }
    // The date line leg is short, not most of the way round the earth.
    EXPECT_LT(d.Casts[4].Profile.Distance - d.Casts[3].Profile.Distance, 100.0);
}

TEST(Section, SeriesWithoutAPositionAreRefusedByName) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteCastsAt(dir / "A", {CastTo(20, 1), CastTo(25, 2)},
                                   {{60.0, 5.0}, {0, 0, false}}));
    ASSERT_TRUE(test::WriteCastsAt(dir / "B", {CastTo(20, 3)}, {{0, 0, false}}));
    Session like;
    // With one placed and two unplaced series, the error names both unplaced ones by file and
    // series number and leaves out the placed one.
    const SectionData d = LoadSection(like, {{dir / "A", 1}, {dir / "A", 2}, {dir / "B", 1}}, {});
    EXPECT_FALSE(d.Ok);
    EXPECT_NE(d.Error.find("A.VX8 series 2"), std::string::npos) << d.Error;
    EXPECT_NE(d.Error.find("B.VX8 series 1"), std::string::npos) << d.Error;
    EXPECT_EQ(d.Error.find("A.VX8 series 1"), std::string::npos) << d.Error;
    EXPECT_NE(d.Error.find("position"), std::string::npos) << d.Error;
}

TEST(Section, MissingFileOrSeriesIsSaid) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteCastsAt(dir / "A", {CastTo(20, 1)}, {{60.0, 5.0}}));
    Session like;
    // A series number past the end of the file set and a file base that does not exist each give
    // their own message.
    EXPECT_NE(LoadSection(like, {{dir / "A", 3}}, {}).Error.find("has no series 3"),
              std::string::npos);
    EXPECT_NE(LoadSection(like, {{dir / "Z", 1}}, {}).Error.find("no such file"),
              std::string::npos);
}

// At each cast's own distance the grid holds the cast's binned values, as
// binning the cast by itself gives them, and nothing below its last bin.
TEST(Section, GridAtTheCastsEqualsTheirBins) {
    test::TempDir dir;
    const std::vector<GeneratedCast> casts = {CastTo(30, 1, 14), CastTo(50, 2, 12),
                                              CastTo(20, 3, 10)};
    ASSERT_TRUE(test::WriteCastsAt(dir / "A", casts, {{60.0, 5.0}, {60.1, 5.0}, {60.2, 5.0}}));
    Session like;
    SectionOptions o;
    o.Channel = SectionChannel::Temperature;
    o.BinSize = 2;
    const SectionData d = LoadSection(like, {{dir / "A", 1}, {dir / "A", 2}, {dir / "A", 3}}, o);
    ASSERT_TRUE(d.Ok) << d.Error;
    std::vector<SectionProfile> profiles;
    for (const SectionCast& c : d.Casts)
        profiles.push_back(c.Profile);
    // Each cast's distance is expected to appear unchanged as a grid column, which the search
    // below asserts.
    const GriddedSection g = GridSection(profiles, o.BinSize, 50);
    ASSERT_TRUE(g.HasValues);

    Session s;
    s.Store.FileBase = dir / "A";
    // Reopens the file set and bins each series alone, by depth every 2, as the reference the grid
    // must match.
    ASSERT_TRUE(OpenFileSet(s));
    for (int k = 1; k <= 3; ++k) {
        std::string error;
        const auto cast = CastOfSeries(s, k, {}, {}, error);
        ASSERT_TRUE(cast) << error;
        Session binned;
        BinnedRows rows;
        BinOptions bin;
        bin.Size = 2;
        bin.By = BinAxis::Depth;
        ASSERT_TRUE(BinCast(s, *cast, bin, {}, binned, rows, error)) << error;
        const double x = d.Casts[k - 1].Profile.Distance;
        std::size_t col = 0;
        while (col < g.Distance.size() && g.Distance[col] != x)
            ++col;
        ASSERT_LT(col, g.Distance.size()) << "no column at cast " << k;
        ASSERT_GT(rows.Key.size(), 5u);
        for (std::size_t row = 0; row < g.Depth.size(); ++row) {
            const double z = g.Depth[row];
            std::size_t at = 0;
            // Finds the bin whose depth key equals the grid row's depth within 1e-9.
            while (at < rows.Key.size() && std::abs(rows.Key[at] - z) > 1e-9)
                ++at;
            // For a row with no bin from this cast, the grid must be blank below the cast's
            // deepest bin. Above its first bin nothing is checked.
            if (at == rows.Key.size()) {
                if (z > rows.Key.back()) {
                    EXPECT_TRUE(std::isnan(g.At(col, row))) << "cast " << k << " at " << z;
                }
                continue;
            }
            EXPECT_NEAR(g.At(col, row), binned.Store.RecordAt(static_cast<int>(at)).Temperature,
                        1e-9)
                << "cast " << k << " at " << z << " m";
        }
    }
}

// Between casts: linear in distance, blank below the shallower bottom, and
// nothing above either cast's first bin.
TEST(Section, GridBetweenCastsIsLinearAndNeverExtrapolated) {
    // Each profile holds a distance, bin depths and values; cast a at distance 0 has 10 to 14 at 2
    // to 6 m.
    SectionProfile a{0, {2, 3, 4, 5, 6}, {10, 11, 12, 13, 14}};
    SectionProfile b{10, {1, 2, 3, 4}, {20, 22, 24, NAN}};  // last bin without a value
    // The profiles are given in descending distance, yet the grid still runs from 0 to 10. With 4
    // here, that span is split into quarters.
    const GriddedSection g = GridSection({b, a}, 1.0, 4);   // out of order on purpose
    ASSERT_EQ(g.Distance, (std::vector<double>{0, 2.5, 5, 7.5, 10}));
    // The rows run from the shallowest bin of either cast, 1 m, to the deepest, 6 m, one bin size
    // apart.
    ASSERT_EQ(g.Depth, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    const auto at = [&g](double x, double z) {
        std::size_t c = 0, r = 0;
        while (g.Distance[c] != x)
            ++c;
        while (g.Depth[r] != z)
            ++r;
        return g.At(c, r);
    };
    EXPECT_DOUBLE_EQ(at(5, 2), 16);       // (10 + 22) / 2
    EXPECT_DOUBLE_EQ(at(2.5, 3), 14.25);  // 11 + (24 - 11) / 4
    EXPECT_TRUE(std::isnan(at(5, 1)));    // above cast a's first bin
    EXPECT_TRUE(std::isnan(at(5, 4)));    // below b's bottom (its last value is at 3)
    EXPECT_DOUBLE_EQ(at(0, 6), 14);       // cast a down to its own bottom
    EXPECT_TRUE(std::isnan(at(10, 4)));
    EXPECT_DOUBLE_EQ(at(10, 1), 20);
    // The NaN at b's 4 m is left out of the range, so Min and Max are 10 and 24.
    EXPECT_DOUBLE_EQ(g.Min, 10);
    EXPECT_DOUBLE_EQ(g.Max, 24);
    // Bottom is the deepest depth that holds a value, 3 rather than 4.
    EXPECT_DOUBLE_EQ(b.Bottom(), 3);
}

TEST(Section, GapsInsideACastAreBridgedInDepth) {
    SectionProfile p{0, {1, 2, 3, 5}, {10, 12, NAN, 18}};
    // The NaN at 3 m is bridged between 12 at 2 m and 18 at 5 m: 12 + 6 × 1.5 / 3 = 15.
    EXPECT_DOUBLE_EQ(ProfileValueAt(p, 3.5), 15);
    EXPECT_TRUE(std::isnan(ProfileValueAt(p, 0.5)));
    EXPECT_TRUE(std::isnan(ProfileValueAt(p, 5.5)));
    // The same on the grid's rows (half a metre apart).
    const GriddedSection g = GridSection({p}, 0.5);
    ASSERT_EQ(g.Depth, (std::vector<double>{1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5}));
    const std::vector<double> expected = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (std::size_t r = 0; r < expected.size(); ++r)
        EXPECT_DOUBLE_EQ(g.At(0, r), expected[r]) << g.Depth[r] << " m";
}

TEST(SectionScale, NiceLevelsCoverTheRangeAtARoundStep) {
    struct Case {
        double low, high;
        std::vector<double> levels;
    };
    // Each case gives low, high and the expected levels. The steps are round (1, 0.1, 5, 0.1, 2.5
    // and 2), starting at or below low and ending at or above high; for example, 7.3 to 14.1 gives
    // 7 to 15 by 1.
    const Case cases[] = {
        {7.3, 14.1, {7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {0, 1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
        {-2.5, 27.5, {-5, 0, 5, 10, 15, 20, 25, 30}},
        {34.12, 35.03, {34.1, 34.2, 34.3, 34.4, 34.5, 34.6, 34.7, 34.8, 34.9, 35.0, 35.1}},
        {1, 23, {0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20, 22.5, 25}},
        {1, 21, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = NiceLevels(c.low, c.high);
        ASSERT_EQ(got.size(), c.levels.size()) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.levels[i], 1e-9) << c.low << ".." << c.high;
    }
    // A single value still gets a band, holding it.
    const std::vector<double> one = NiceLevels(5, 5);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_LE(one[0], 5);
    EXPECT_GT(one[1], 5);
    // A step that would need about 1e12 levels gives none.
    EXPECT_TRUE(LevelsEvery(0, 1e9, 1e-3).empty());
}

TEST(SectionScale, BandsAndColours) {
    const std::vector<double> levels = {0, 1, 2, 3};
    // A value below the first level clamps to band 0, and one above the last clamps to the top
    // band, 2. A value lying on a level belongs to the band that starts there, and NaN has no
    // band.
    EXPECT_EQ(LevelBand(levels, -5), 0);
    EXPECT_EQ(LevelBand(levels, 0.5), 0);
    EXPECT_EQ(LevelBand(levels, 1), 1);
    EXPECT_EQ(LevelBand(levels, 2.99), 2);
    EXPECT_EQ(LevelBand(levels, 7), 2);
    EXPECT_EQ(LevelBand(levels, NAN), -1);
    // The published ends of viridis: dark purple to yellow.
    EXPECT_EQ(MapColour(ColourMap::Viridis, 0), (Rgb{0x44, 0x01, 0x54}));
    EXPECT_EQ(MapColour(ColourMap::Viridis, 1), (Rgb{0xfd, 0xe7, 0x25}));
    EXPECT_EQ(ColourMapNamed("Viridis"), ColourMap::Viridis);
    EXPECT_FALSE(ColourMapNamed("rainbow"));
    // Lighter from band to band, so the map reads in grey too.
    for (const ColourMap m : {ColourMap::Viridis, ColourMap::Grey}) {
        double last = -1;
        for (int k = 0; k < 8; ++k) {
            const Rgb c = BandColour(m, k, 8);
            // Perceived lightness with the 0.299, 0.587 and 0.114 luma weights. Each of the eight
            // bands must be lighter than the one before.
            const double light = 0.299 * c.R + 0.587 * c.G + 0.114 * c.B;
            EXPECT_GT(light, last) << ColourMapName(m) << " band " << k;
            last = light;
        }
    }
}

TEST(SectionScale, LevelsAsTyped) {
    SectionLook look;
    std::string error;
    // A comma list, with blanks allowed, sets the levels themselves.
    ASSERT_TRUE(ParseSectionLevels("34, 34.5,35", look, error)) << error;
    EXPECT_EQ(look.Levels, (std::vector<double>{34, 34.5, 35}));
    // A single number is taken as a step and clears any listed levels.
    ASSERT_TRUE(ParseSectionLevels("0.25", look, error)) << error;
    EXPECT_TRUE(look.Levels.empty());
    EXPECT_DOUBLE_EQ(look.Step, 0.25);
    // These are rejected: levels not strictly increasing, a step of zero or below, a non-number,
    // and empty items.
    for (const char* bad : {"3,2", "1,1", "0", "-1", "a", "1,,2", "1,2,"})
        EXPECT_FALSE(ParseSectionLevels(bad, look, error)) << bad;
    // After a reset, an empty string is accepted and leaves neither levels nor a step.
    look = SectionLook{};
    EXPECT_TRUE(ParseSectionLevels("", look, error));
    EXPECT_TRUE(look.Levels.empty());
    EXPECT_EQ(look.Step, 0);
}

TEST(Section, ChoicesListEverySeriesAndSayWhichHaveNoPosition) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteCastsAt(dir / "A", {CastTo(20, 1), CastTo(25, 2)},
                                   {{60.0, 5.0}, {0, 0, false}}));
    Session like;
    std::string error;
    const std::vector<SectionChoice> c = SectionChoicesOf(like, dir / "A", error);
    ASSERT_EQ(c.size(), 2u) << error;
    // The choice text carries the file name, the series number and the start time.
    EXPECT_EQ(SectionChoiceText(c[0]), "A.VX8 series 1  2026-05-14 08:30");
    EXPECT_TRUE(c[0].Placed);
    EXPECT_FALSE(c[1].Placed);
    EXPECT_NE(SectionChoiceText(c[1]).find("(no position)"), std::string::npos);
    // A missing file set gives an empty list, and error says why.
    EXPECT_TRUE(SectionChoicesOf(like, dir / "NONE", error).empty());
    EXPECT_NE(error.find("no such file"), std::string::npos);
}

}  // namespace
}  // namespace vx
