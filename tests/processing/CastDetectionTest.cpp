/*
 * Tests cast detection by storing casts from the test generator in a Session and comparing what
 * CastOfSeries, or DetectCast directly, finds against the generator's own truth ranges. The parts
 * checked are air before, soak, down-cast, up-cast, air after, loops and pressure offset. Detected
 * parts are sample ranges, so each is passed through Numbered to get measurement numbers before it
 * is compared with the truth. The tests also cover casts with no profile, further series,
 * boundaries typed by the user that replace detected ones, and boundaries that are refused with a
 * message.
 */
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data/Session.h"
#include "processing/SeriesCast.h"
#include "support/CastGenerator.h"

namespace vx {
namespace {

using test::CastRecipe;
using test::GeneratedCast;
using test::NumberRange;

// Stores the casts, with or without series lines, and detects the cast of one series using the
// given options and user boundaries; series 0 with seriesLines false stands for the whole file.
SeriesCast Detect(const std::vector<GeneratedCast>& casts, int series = 1,
                  const CastOptions& o = {}, const CastBoundaries& user = {},
                  bool seriesLines = true) {
    Session s;
    test::StoreCasts(s, casts, seriesLines);
    std::string error;
    const std::optional<SeriesCast> cast = CastOfSeries(s, series, o, user, error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(cast) << error;
    // On failure an empty SeriesCast comes back, so the caller's own checks fail without the test
    // crashing.
    return cast.value_or(SeriesCast{});
}

// A part found within one sample of where the generator put it.
void ExpectNear(const std::optional<MeasRange>& got, const NumberRange& truth, const char* part) {
    // An empty truth range means the generator made no such part, so detection must report none.
    if (truth.Empty()) {
        EXPECT_FALSE(got) << part << " should be absent";
        return;
    }
    ASSERT_TRUE(got) << part << " not found";
    // The tolerance is one measurement at either end: truth 11..70 accepts a found 12..69 but not
    // 13..70.
    EXPECT_LE(std::abs(got->First - truth.First), 1)
        << part << " starts at " << got->First << ", truth " << truth.First;
    EXPECT_LE(std::abs(got->Last - truth.Last), 1)
        << part << " ends at " << got->Last << ", truth " << truth.Last;
}

TEST(CastDetection, FindsAirSoakDownAndUpWithinOneSampleOfTheTruth) {
    const GeneratedCast truth = test::GenerateCast(CastRecipe{});
    // The cast the recipe describes: 10 s in air, 60 s of soak, down at
    // 0.5 dbar/s to 50 dbar, up, 5 s in air.
    ASSERT_EQ(truth.AirBefore.Last, 10);
    ASSERT_EQ(truth.Soak.Last, 70);
    // Uses the default recipe, with its loop, in series 1 and default detection options.
    const SeriesCast cast = Detect({truth});
    EXPECT_EQ(cast.Parts.Shape, CastShape::Profile);
    ExpectNear(cast.Numbered(cast.Parts.AirBefore), truth.AirBefore, "air before");
    ExpectNear(cast.Numbered(cast.Parts.Soak), truth.Soak, "soak");
    ExpectNear(cast.Numbered(cast.Parts.Down), truth.Down, "down-cast");
    ExpectNear(cast.Numbered(cast.Parts.Up), truth.Up, "up-cast");
    ExpectNear(cast.Numbered(cast.Parts.AirAfter), truth.AirAfter, "air after");
    // The deepest sample ends the down-cast exactly.
    EXPECT_EQ(cast.Numbered(cast.Parts.Down)->Last, truth.Down.Last);
    ASSERT_TRUE(cast.Parts.PressureOffset);
    // Checked twice: against a fixed value and, to 1e-9, against the offset the generator itself
    // applied.
    EXPECT_NEAR(*cast.Parts.PressureOffset, 0.12, 0.01);
    EXPECT_NEAR(*cast.Parts.PressureOffset, truth.PressureOffset, 1e-9);
}

// Both directions are checked: every true loop sample must be flagged, and no flagged sample may
// lie further than the smoothing reach from the true loop.
TEST(CastDetection, FlagsEveryLoopSampleAndNoneFarFromIt) {
    const GeneratedCast truth = test::GenerateCast(CastRecipe{});
    ASSERT_FALSE(truth.Loop.Empty());
    const CastOptions o;
    const SeriesCast cast = Detect({truth}, 1, o);
    const std::vector<MeasRange> loops = cast.Numbered(cast.Parts.Loops);
    // Inclusive membership test over all flagged loop ranges.
    const auto flagged = [&loops](int n) {
        for (const MeasRange& r : loops)
            if (n >= r.First && n <= r.Last)
                return true;
        return false;
    };
    for (int n = truth.Loop.First; n <= truth.Loop.Last; ++n)
        EXPECT_TRUE(flagged(n)) << "loop sample " << n << " not flagged";
    // The smoothing window reaches half its width (1.5 s) beyond the loop.
    const int reach = static_cast<int>(std::ceil(o.RateWindowSeconds / 2)) + 1;
    for (const MeasRange& r : loops)
        for (int n = r.First; n <= r.Last; ++n)
            EXPECT_TRUE(n >= truth.Loop.First - reach && n <= truth.Loop.Last + reach)
                << "sample " << n << " flagged, far from the loop " << truth.Loop.First << ".."
                << truth.Loop.Last;
}

TEST(CastDetection, TheMinimumDescentRateIsTheUsersChoice) {
    const GeneratedCast truth = test::GenerateCast(CastRecipe{});
    CastOptions slow;
    // With no rate threshold, the flagged loop must match the generator's loop exactly, to the
    // measurement.
    slow.MinDescentRate = 0.0;  // only samples shallower than the deepest so far
    const SeriesCast none = Detect({truth}, 1, slow);
    ASSERT_EQ(none.Parts.Loops.size(), 1u);
    const MeasRange loop = none.Numbered(none.Parts.Loops)[0];
    EXPECT_EQ(loop.First, truth.Loop.First);
    EXPECT_EQ(loop.Last, truth.Loop.Last);

    CastOptions fast;
    fast.MinDescentRate = 0.6;  // faster than the 0.5 dbar/s of the descent: all of it
    const SeriesCast all = Detect({truth}, 1, fast);
    ASSERT_TRUE(all.Parts.Down);
    int flagged = 0;
    // Sums the lengths of all loop ranges, which must equal the length of the whole down-cast.
    for (const SampleRange& r : all.Parts.Loops)
        flagged += r.Count();
    EXPECT_EQ(flagged, all.Parts.Down->Count());
}

// One shape case: a legend, a cast, the expected shape, and whether a down-cast and an up-cast
// should be found.
struct ShapeCase {
    const char* legend;
    GeneratedCast cast;
    CastShape shape;
    bool down, up;
};

TEST(CastDetection, CastsWithoutAProfileGetAClearAnswer) {
    CastRecipe upOnly;
    // The cast starts at the bottom, so every in-water sample rises.
    upOnly.StartAtBottom = true;
    CastRecipe surface;
    // The bottom equals the soak pressure, so the cast never descends below its soak.
    surface.Bottom = surface.SoakPressure;
    const GeneratedCast one = test::CastOfPressures({3.0});
    const std::vector<ShapeCase> cases = {
        {"all up-cast", test::GenerateCast(upOnly), CastShape::UpCastOnly, false, true},
        {"never leaves the surface", test::GenerateCast(surface), CastShape::AtSurface, false,
         false},
        {"one sample in water", one, CastShape::AtSurface, false, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.legend);
        const SeriesCast cast = Detect({c.cast});
        EXPECT_EQ(cast.Parts.Shape, c.shape);
        EXPECT_EQ(cast.Parts.Down.has_value(), c.down);
        EXPECT_EQ(cast.Parts.Up.has_value(), c.up);
        EXPECT_TRUE(cast.Parts.Loops.empty());
        // Every shape reached here must have a non-empty text.
        EXPECT_FALSE(std::string(CastShapeText(cast.Parts.Shape)).empty());
        if (c.shape == CastShape::UpCastOnly) {
            ExpectNear(cast.Numbered(cast.Parts.Up), c.cast.Up, "up-cast");
            ExpectNear(cast.Numbered(cast.Parts.AirBefore), c.cast.AirBefore, "air before");
        }
        if (c.shape == CastShape::AtSurface) {
            // Everything in water is soak.
            const int first =
                c.cast.AirBefore.Empty() ? c.cast.FirstNumber : c.cast.AirBefore.Last + 1;
            const int last = c.cast.AirAfter.Empty() ? c.cast.Number(c.cast.Samples.size() - 1)
                                                     : c.cast.AirAfter.First - 1;
            ASSERT_TRUE(cast.Numbered(cast.Parts.Soak));
            EXPECT_EQ(*cast.Numbered(cast.Parts.Soak), (MeasRange{first, last}));
        }
    }
}

// DetectCast is called on a bare CastInput, with no Session and sample indices rather than
// measurement numbers.
TEST(CastDetection, SamplesThatAreAllInAirOrNoneAtAll) {
    CastInput air;
    air.Pressure = {0.1, 0.2};
    air.InAir = {1, 1};
    const CastParts inAir = DetectCast(air, {});
    EXPECT_EQ(inAir.Shape, CastShape::AllInAir);
    // Both samples are in air, so AirBefore covers indices 0 to 1.
    EXPECT_EQ(inAir.AirBefore, (SampleRange{0, 1}));
    EXPECT_FALSE(inAir.Soak || inAir.Down || inAir.Up);
    ASSERT_TRUE(inAir.PressureOffset);
    // 0.15 is the mean of the two in-air pressures, (0.1 + 0.2) / 2.
    EXPECT_NEAR(*inAir.PressureOffset, 0.15, 1e-12);

    // An input with no samples yields the NoSamples shape and no parts at all.
    const CastParts empty = DetectCast(CastInput{}, {});
    EXPECT_EQ(empty.Shape, CastShape::NoSamples);
    EXPECT_FALSE(empty.AirBefore || empty.Soak || empty.Down || empty.Up || empty.AirAfter);
}

TEST(CastDetection, EachSeriesAndAFileWithoutSeriesLines) {
    const GeneratedCast first = test::GenerateCast(CastRecipe{});
    CastRecipe deeper;
    deeper.Bottom = 30;
    deeper.LoopAt = 0;
    deeper.Seed = 7;
    const GeneratedCast second =
        test::GenerateCast(deeper, first.Number(first.Samples.size() - 1) + 1);
    const SeriesCast two = Detect({first, second}, 2);
    ExpectNear(two.Numbered(two.Parts.Down), second.Down, "down-cast of series 2");
    ExpectNear(two.Numbered(two.Parts.Up), second.Up, "up-cast of series 2");
    EXPECT_TRUE(two.Parts.Loops.empty());

    // Without series lines the file is read as one series, reported as series 0.
    const SeriesCast whole = Detect({first}, 0, {}, {}, false);
    EXPECT_EQ(whole.Span.Series, 0);
    ExpectNear(whole.Numbered(whole.Parts.Down), first.Down, "down-cast of the whole file");

    Session s;
    test::StoreCasts(s, {first});
    std::string error;
    // Asking for a series that holds nothing fails with a message instead of returning empty
    // parts.
    EXPECT_FALSE(CastOfSeries(s, 2, {}, {}, error));
    EXPECT_EQ(error, "series 2 holds no measurements");
}

TEST(CastDetection, BoundariesTheUserMovesWinAndTheOthersMakeRoom) {
    const GeneratedCast truth = test::GenerateCast(CastRecipe{});
    // The down-cast from 75: the soak reaches to 74, the rest stays.
    CastBoundaries later;
    later.DownFirst = 75;
    const SeriesCast moved = Detect({truth}, 1, {}, later);
    // The soak gives way and ends one before the user's down-cast start.
    EXPECT_EQ(moved.Numbered(moved.Parts.Soak)->Last, 74);
    EXPECT_EQ(moved.Numbered(moved.Parts.Down)->First, 75);
    ExpectNear(moved.Numbered(moved.Parts.Up), truth.Up, "up-cast");
    // Proposed still holds the detected start, so the user's choice does not hide what detection
    // found.
    EXPECT_EQ(moved.Proposed.DownFirst, moved.Numbered(moved.Detected.Down)->First);

    // The up-cast from the loop on: the down-cast ends before it and has
    // no loop left; the water boundary before the soak is pushed along.
    CastBoundaries early;
    early.UpFirst = truth.Loop.First;
    // A water start of 5 makes the air before end at 4.
    early.WaterFirst = 5;
    const SeriesCast cut = Detect({truth}, 1, {}, early);
    EXPECT_EQ(cut.Numbered(cut.Parts.Down)->Last, truth.Loop.First - 1);
    EXPECT_EQ(cut.Numbered(cut.Parts.AirBefore)->Last, 4);
    // The loop now lies inside the up-cast, so no loop is left in the down-cast.
    EXPECT_TRUE(cut.Parts.Loops.empty());
    ASSERT_TRUE(cut.Parts.PressureOffset);

    // A down-cast the user moved to start before the soak takes the soak away.
    CastBoundaries noSoak;
    // The down-cast now starts where the soak did, leaving the soak empty; the air before still
    // ends one measurement short of it.
    noSoak.DownFirst = truth.Soak.First;
    const SeriesCast direct = Detect({truth}, 1, {}, noSoak);
    EXPECT_FALSE(direct.Parts.Soak);
    EXPECT_EQ(direct.Numbered(direct.Parts.AirBefore)->Last, truth.Soak.First - 1);

    // The air after the cast can start one past the last measurement: none.
    CastBoundaries noAir;
    // One past the last measurement is accepted and means there is no air after.
    noAir.AirAfterFirst = truth.Number(truth.Samples.size() - 1) + 1;
    EXPECT_FALSE(Detect({truth}, 1, {}, noAir).Parts.AirAfter);
}

TEST(CastDetection, BoundariesOutsideTheSeriesOrOutOfOrderAreRefused) {
    Session s;
    test::StoreCasts(s, {test::GenerateCast(CastRecipe{})});
    // Series 1 is the only series, so its measurements run from 1 to the store's count, as the
    // first message states.
    const int last = s.Store.Count();
    struct Case {
        const char* legend;
        CastBoundaries user;
        std::string error;
    };
    // Positional initialisation: the second field is the down-cast start and the third the up-cast
    // start, matching the messages.
    const Case cases[] = {
        {"not a measurement",
         {std::nullopt, last + 5, std::nullopt, std::nullopt},
         "the first of the down-cast (" + std::to_string(last + 5) +
             ") is not a measurement of series 1 (1 to " + std::to_string(last) + ")"},
        {"up before down",
         {std::nullopt, 100, 90, std::nullopt},
         "the first of the down-cast (100) comes after the first of the up-cast (90)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CastOfSeries(s, 1, {}, c.user, error)) << c.legend;
        EXPECT_EQ(error, c.error) << c.legend;
    }
}

}  // namespace
}  // namespace vx
