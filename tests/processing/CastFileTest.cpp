/*
 * Tests the cast file that holds the detection rate and per-series boundaries typed by the user.
 * It covers the file's text form, its parsing and its reading and writing beside a file set. Text
 * is built from sections with CRLF line ends, and parsing the text gives back the same CastFile.
 * Writing keeps the previous contents as a backup and removes the file when nothing is left to
 * keep. A later save of the set also clears a leftover temporary copy.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "processing/CastFile.h"
#include "support/CastGenerator.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// A file with a rate and two series, with series 0 set last so that output order can be checked.
CastFile Sample() {
    CastFile f;
    f.MinDescentRate = 0.3;
    f.Series[1].DownFirst = 75;
    f.Series[1].AirAfterFirst = 181;
    f.Series[0].WaterFirst = 3;
    return f;
}

TEST(CastFile, TextLayout) {
    // Series sections come out in series-number order, not in the order they were set, and only
    // the fields that were set are written.
    EXPECT_EQ(CastFileText(Sample()),
              "[Detection]\r\nMinDescent=0.3\r\n"
              "[Series 0]\r\nWaterFirst=3\r\n"
              "[Series 1]\r\nDownFirst=75\r\nAirAfterFirst=181\r\n");
    EXPECT_EQ(ParseCastFile(CastFileText(Sample())), Sample());
    // A CastFile with nothing set writes no text, not even a section header.
    EXPECT_EQ(CastFileText(CastFile{}), "");
}

TEST(CastFile, WhatIsNotUnderstoodIsPassedOver) {
    // The parser skips comments, values that are not numbers, unknown keys, unnumbered series and
    // other sections, and matches names in any letter case.
    const CastFile f = ParseCastFile(
        "; written by hand\n[Detection]\nMinDescent=fast\n[Series 2]\nUpFirst=40\n"
        "DownFirst=x\nSomething=1\n[Series x]\nWaterFirst=1\n[Other]\nUpFirst=3\n"
        "[series 4]\nupfirst = 9\n");
    EXPECT_FALSE(f.MinDescentRate);
    // Only series 2 and 4 survive.
    ASSERT_EQ(f.Series.size(), 2u);
    EXPECT_EQ(BoundariesOf(f, 2).UpFirst, 40);
    EXPECT_FALSE(BoundariesOf(f, 2).DownFirst);
    EXPECT_EQ(BoundariesOf(f, 4).UpFirst, 9);  // names in any letter case
    // A series absent from the file yields boundaries with nothing set.
    EXPECT_FALSE(BoundariesOf(f, 7).Any());
}

TEST(CastFile, WrittenBesideTheSetWithABackupAndRemovedWhenEmpty) {
    test::TempDir dir;
    const std::string base = dir / "cast";
    ASSERT_TRUE(test::WriteCasts(base, {test::GenerateCast(test::CastRecipe{})}));
    // A set written on its own has no cast file, which reads back as an empty CastFile.
    EXPECT_EQ(ReadCastFile(base), CastFile{});

    ASSERT_TRUE(WriteCastFile(base, Sample()));
    EXPECT_EQ(test::ReadBytes(dir / "cast.CST"), CastFileText(Sample()));
    EXPECT_EQ(ReadCastFile(base), Sample());

    CastFile changed = Sample();
    // Setting all-empty boundaries drops the series entry instead of keeping an empty one.
    SetBoundaries(changed, 1, CastBoundaries{});
    EXPECT_EQ(changed.Series.count(1), 0u);
    ASSERT_TRUE(WriteCastFile(base, changed));
    EXPECT_EQ(ReadCastFile(base), changed);
    // The overwritten contents are kept in cast.~CST.
    EXPECT_EQ(test::ReadBytes(dir / "cast.~CST"), CastFileText(Sample()));

    // An empty CastFile deletes cast.CST but still leaves a backup, here cast.~CST~1.
    ASSERT_TRUE(WriteCastFile(base, CastFile{}));
    EXPECT_FALSE(FileExists(dir / "cast.CST"));
    EXPECT_TRUE(FileExists(dir / "cast.~CST~1"));
    EXPECT_FALSE(FileExists(dir / "cast.VX8.saving~"));
    // The set itself is untouched.
    EXPECT_TRUE(FileExists(dir / "cast.VX8"));
    EXPECT_FALSE(FileExists(dir / "cast.~VX8"));
}

// A write cut off before its commit leaves NAME.CST.new~: the next save of
// the set removes it with the other stale copies.
TEST(CastFile, AStaleCopyGoesWithTheNextSave) {
    test::TempDir dir;
    const std::string base = dir / "cast";
    const test::GeneratedCast c = test::GenerateCast(test::CastRecipe{});
    ASSERT_TRUE(test::WriteCasts(base, {c}));
    test::WriteBytes(dir / "cast.CST.new~", "[Series 1]\r\nDownFirst=7");
    ASSERT_TRUE(test::WriteCasts(base, {c}));
    EXPECT_FALSE(FileExists(dir / "cast.CST.new~"));
    EXPECT_FALSE(FileExists(dir / "cast.CST"));
}

}  // namespace
}  // namespace vx
