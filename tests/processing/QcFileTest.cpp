/*
 * Tests the QC file kept beside a cast set: per-series runs of test flags, hand-set runs and
 * last-run counts are written as sectioned text and read back, text that cannot be read is
 * skipped, and forgetting hand flags trims or splits their runs. Two tests then go through disk.
 * They set hand flags, run the tests with RunAndKeep or SetQc and write the file. A later read,
 * run or Load must then show the same hand flags, thresholds and counts.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "data/Session.h"
#include "processing/QcFile.h"
#include "processing/SetQc.h"
#include "support/CastGenerator.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Series 1 covers samples 1 to 200 with a single Fail (4) at 121; its hand runs are given out of
// channel order, so writing has to group them.
QcFile Sample() {
    QcFile f;
    f.Flags[1][QcChannel::Temperature] = {{{1, 120}, 1}, {{121, 121}, 4}, {{122, 200}, 1}};
    f.Flags[1][QcChannel::Salinity] = {{{1, 200}, 9}};
    f.Hand[1] = {{QcChannel::Temperature, {121, 121}, 1},
                 {QcChannel::SoundVelocity, {5, 7}, 3},
                 {QcChannel::Temperature, {150, 152}, 3}};
    return f;
}

TEST(QcFile, TextLayout) {
    // Sections are written per series with channels in key order (salinity before temperature
    // before sound_velocity); a one-sample run is written as "121:4", and every line ends in CRLF.
    EXPECT_EQ(QcFileText(Sample()),
              "[Series 1]\r\nsalinity=1-200:9\r\ntemperature=1-120:1,121:4,122-200:1\r\n"
              "[Hand 1]\r\ntemperature=121:1,150-152:3\r\nsound_velocity=5-7:3\r\n");
    QcFile f = Sample();
    // Thresholds is optional and left out of the text when unset; setting it here checks that it
    // comes back equal.
    f.Thresholds = QcConfig{};
    f.Thresholds->FlatLineFail = 25;
    const QcFile back = ParseQcFile(QcFileText(f));
    EXPECT_EQ(back.Thresholds, f.Thresholds);
    EXPECT_EQ(back.Flags, f.Flags);
    // The hand-set runs come back per channel, each channel's in its order.
    EXPECT_EQ(HandFlagsOf(back, 1),
              (std::vector<QcHandFlag>{{QcChannel::Temperature, {121, 121}, 1},
                                       {QcChannel::Temperature, {150, 152}, 3},
                                       {QcChannel::SoundVelocity, {5, 7}, 3}}));
    // An empty file gives no text at all, not even section headers.
    EXPECT_EQ(QcFileText(QcFile{}), "");

    // The last run's counts, per test and channel and by hand.
    QcFile counted = Sample();
    QcRunCounts& n = counted.Counts[1];
    // Tests[test][channel] holds a count per flag value: {0, 198, 2, 0, 1} means 198 of flag 1, 2
    // of flag 2 and 1 of flag 4, and zero counts are not written.
    n.Tests[static_cast<int>(QcTest::Spike)][static_cast<int>(QcChannel::Temperature)] = {0, 198, 2,
                                                                                          0, 1};
    n.Hand[static_cast<int>(QcChannel::Temperature)] = 4;
    const std::string text = QcFileText(counted);
    EXPECT_NE(text.find("[Counts 1]\r\nspike.temperature=1:198,2:2,4:1\r\n"
                        "hand.temperature=4\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(ParseQcFile(text).Counts, counted.Counts);
    // On reading, "x" is passed over, wind is not a channel and a negative hand count is dropped;
    // only flag 1's count of 5 survives, so the "12:3" entry is not kept either.
    EXPECT_EQ(ParseQcFile("[Counts 1]\nspike.temperature=1:5,12:3,x\nwind.temperature=1:2\n"
                          "hand.salinity=-2\n")
                  .Counts.at(1)
                  .Tests[static_cast<int>(QcTest::Spike)][static_cast<int>(QcChannel::Temperature)],
              (QcCounts{0, 5}));
}

TEST(QcFile, WhatIsNotUnderstoodIsPassedOver) {
    // Of the temperature runs only 1-5:1 and 10-12:4 are kept: flag 7 is refused, x has no number,
    // 9-8 runs backwards and 13 has no flag. [Series x] is skipped whole, while [hand 2] and "
    // SALINITY = " are read despite their case and spaces.
    const QcFile f = ParseQcFile(
        "; by hand\n[Thresholds]\nJson={\"nonsense\": 1}\n[Series 2]\n"
        "temperature=1-5:1,6:7,x:1,9-8:3,10-12:4,13\nwind=1:4\n[Series x]\nsalinity=1:4\n"
        "[hand 2]\nSALINITY = 3:3\n");
    // An unreadable Thresholds JSON leaves Thresholds unset rather than failing the whole file.
    EXPECT_FALSE(f.Thresholds);
    ASSERT_EQ(f.Flags.size(), 1u);
    EXPECT_EQ(f.Flags.at(2).at(QcChannel::Temperature),
              (std::vector<QcRun>{{{1, 5}, 1}, {{10, 12}, 4}}));
    EXPECT_EQ(KeptFlag(f, 2, QcChannel::Temperature, 11), qcflag::Fail);
    // Sample 7 lies in no kept run, so KeptFlag gives None.
    EXPECT_EQ(KeptFlag(f, 2, QcChannel::Temperature, 7), qcflag::None);
    EXPECT_EQ(HandFlagsOf(f, 2), (std::vector<QcHandFlag>{{QcChannel::Salinity, {3, 3}, 3}}));
}

TEST(QcFile, ForgettingHandFlagsKeepsTheRestOfTheirRuns) {
    QcFile f = Sample();
    // Forgetting 151-160 trims the run 150-152 to 150, and forgetting 6 splits 5-7 into 5 and 7;
    // the pieces keep their place in the stored order.
    ForgetHandFlags(f, 1, QcChannel::Temperature, {151, 160});
    ForgetHandFlags(f, 1, QcChannel::SoundVelocity, {6, 6});
    EXPECT_EQ(HandFlagsOf(f, 1),
              (std::vector<QcHandFlag>{{QcChannel::Temperature, {121, 121}, 1},
                                       {QcChannel::SoundVelocity, {5, 5}, 3},
                                       {QcChannel::SoundVelocity, {7, 7}, 3},
                                       {QcChannel::Temperature, {150, 150}, 3}}));
    // Ranges wide enough to cover every run remove all of them, and the series drops out of Hand
    // entirely.
    ForgetHandFlags(f, 1, QcChannel::Temperature, {0, 1000});
    ForgetHandFlags(f, 1, QcChannel::SoundVelocity, {0, 1000});
    EXPECT_TRUE(f.Hand.empty());
}

TEST(QcFile, HandSetFlagsSurviveARunOfTheTestsKeptBesideTheSet) {
    test::TempDir dir;
    const std::string base = dir / "cast";
    test::CastRecipe r;
    r.AirSeconds = r.AirAfterSeconds = 0;
    test::GeneratedCast g = test::GenerateCast(r);
    // Here spike is a measurement number, not a sample index, so FirstNumber is subtracted to
    // reach its sample.
    const int spike = g.Down.First + 40;
    g.Samples[spike - g.FirstNumber].T += 5.0;
    ASSERT_TRUE(test::WriteCasts(base, {g}));
    Session s;
    test::StoreCasts(s, {g});

    QcFile f = ReadQcFile(base);
    // No QCF file exists yet, so the read gives an empty file.
    EXPECT_TRUE(f.Empty());
    SetHandFlag(f, 1, {QcChannel::Temperature, {spike, spike}, qcflag::Pass});
    SetHandFlag(f, 1, {QcChannel::Salinity, {30, 31}, qcflag::Fail});
    QcConfig config;
    config.FlatLineFail = 500;  // the generator's soak repeats its values
    std::string error;
    // Running with a config keeps those thresholds in f along with the flags.
    ASSERT_TRUE(RunAndKeep(s, 1, config, CastFile{}, f, error)) << error;
    ASSERT_TRUE(WriteQcFile(base, f));
    // The written file's bytes are exactly the QcFileText of f.
    EXPECT_EQ(test::ReadBytes(dir / "cast.QCF"), QcFileText(f));

    // A later run with the kept thresholds keeps the user's flags.
    QcFile again = ReadQcFile(base);
    EXPECT_EQ(again.Thresholds, config);
    // nullopt makes the run use the thresholds kept in the file, which is why they were checked
    // first.
    const std::optional<SeriesQc> qc = RunAndKeep(s, 1, std::nullopt, CastFile{}, again, error);
    ASSERT_TRUE(qc) << error;
    // SampleOf maps a measurement number to its sample index; the user's Pass overrides the spike
    // test's Fail.
    EXPECT_EQ(qc->Flag(QcChannel::Temperature, qc->SampleOf(spike)), qcflag::Pass);
    EXPECT_EQ(qc->Flag(QcChannel::Salinity, qc->SampleOf(30)), qcflag::Fail);
    EXPECT_EQ(qc->Flag(QcChannel::Salinity, qc->SampleOf(31)), qcflag::Fail);
    EXPECT_EQ(KeptFlag(again, 1, QcChannel::Salinity, 31), qcflag::Fail);
    // The test counts still record the spike test's own Fail, apart from the hand flags.
    EXPECT_EQ(qc->TestCounts[static_cast<int>(QcTest::Spike)]
                            [static_cast<int>(QcChannel::Temperature)][qcflag::Fail],
              1);
    // What a view shows: the same, read from beside the set.
    s.Store.FileBase = base;
    // KeptSeriesQc builds the flags from the files beside the set without running the tests.
    const std::optional<SeriesQc> shown =
        KeptSeriesQc(s, 1, ReadQcFile(base), ReadCastFile(base), error);
    ASSERT_TRUE(shown) << error;
    EXPECT_EQ(shown->Flag(QcChannel::Temperature, shown->SampleOf(spike)), qcflag::Pass);
    EXPECT_EQ(shown->Flag(QcChannel::Salinity, shown->SampleOf(30)), qcflag::Fail);
    EXPECT_TRUE(shown->Hidden(shown->SampleOf(30)));
    // Without the spike's hand flag the tests' verdict shows again.
    ForgetHandFlags(again, 1, QcChannel::Temperature, {spike, spike});
    ASSERT_TRUE(WriteQcFile(base, again));
    // Writing again keeps the previous file as cast.~QCF.
    EXPECT_EQ(test::ReadBytes(dir / "cast.~QCF"), QcFileText(f));
    const std::optional<SeriesQc> after = RunAndKeep(s, 1, std::nullopt, CastFile{}, again, error);
    EXPECT_EQ(after->Flag(QcChannel::Temperature, after->SampleOf(spike)), qcflag::Fail);

    // Writing an empty QcFile removes cast.QCF rather than leaving an empty one.
    ASSERT_TRUE(WriteQcFile(base, QcFile{}));
    EXPECT_FALSE(FileExists(dir / "cast.QCF"));
}

TEST(QcFile, TheSummaryOfASetOpenedAgainHasTheLastRunsCounts) {
    test::TempDir dir;
    const std::string base = dir / "cast";
    test::CastRecipe r;
    r.AirSeconds = r.AirAfterSeconds = 0;
    test::GeneratedCast g = test::GenerateCast(r);
    const int spike = g.Down.First + 40;
    g.Samples[spike - g.FirstNumber].T += 5.0;
    ASSERT_TRUE(test::WriteCasts(base, {g}));
    Session s;
    test::StoreCasts(s, {g});
    s.Store.FileBase = base;

    SetQc run;
    std::string error;
    // Hand-setting samples 30 to 32 gives a count of 3 on salinity.
    ASSERT_TRUE(run.SetHand(s, 30, 32, QcChannel::Salinity, qcflag::Suspect, error)) << error;
    ASSERT_TRUE(run.RunTests(s, std::nullopt, error)) << error;
    ASSERT_EQ(run.Series().size(), 1u);
    const SeriesQc& ran = run.Series()[0];
    EXPECT_EQ(ran.TestCounts[static_cast<int>(QcTest::Spike)]
                            [static_cast<int>(QcChannel::Temperature)][qcflag::Fail],
              1);
    EXPECT_EQ(ran.HandSet[static_cast<int>(QcChannel::Salinity)], 3);

    SetQc opened;
    // opened runs nothing itself, so its counts must come from what RunTests kept beside the set
    // at FileBase.
    opened.Load(s);
    ASSERT_EQ(opened.Series().size(), 1u);
    EXPECT_EQ(opened.Series()[0].TestCounts, ran.TestCounts);
    EXPECT_EQ(opened.Series()[0].HandSet, ran.HandSet);
}

}  // namespace
}  // namespace vx
