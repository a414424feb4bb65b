/*
 * Tests the commands that derive or correct salinity, conductivity and sound velocity. The fixture
 * writes a simulated one-cast file set, opens it into a Session wired to a recording prompter,
 * trace, fixed clock and counting progress, and then runs one command against it. Each test checks
 * what the command showed in prompts, which progress captions it started, what it left on disk,
 * and what a fresh Session reads back after reopening. The AdjustDialog tests build a Session by
 * hand, setting header flags and calling DeriveFlags, without opening any file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/FileNames.h"
#include "data/IniFile.h"
#include "seawater/DerivedChannels.h"
#include "equations/Equations.h"
#include "equations/Pss78.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/SeawaterReference.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Keeps each Start caption and total and counts steps and finishes, so tests can check which long
// operation ran and that it finished once.
class CountingProgress final : public Progress {
  public:
    void Start(std::string_view caption, long long total) override {
        labels.emplace_back(caption);
        totals.push_back(total);
    }
    // The comma operator increments the counter and still returns true, so progress never stops an
    // operation.
    bool Step(long long) override { return ++steps, true; }
    void Finish() override { ++finished; }
    std::vector<std::string> labels;
    std::vector<long long> totals;
    int steps = 0, finished = 0;
};

class DerivedChannelsTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    // This is an extension-less base path; tests append ".VX8", ".INI" or ".STD" to reach each
    // file of the set.
    std::string base = dir / "cast";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    CountingProgress progress;
    // Declared after the prompter, trace and clock because it takes them by reference, and members
    // are built in declaration order.
    Session s{prompter, trace, clock};

    // The same progress object serves every command in a test, so its captions and finish count
    // add up across calls.
    void SetUp() override { s.SetProgress(progress); }
    // A fatal ASSERT inside this void helper only returns from the helper, not from the test.
    // Clearing the prompts afterwards leaves only those from the command under test.
    void OpenSample(int32_t flags, int records = 20) {
        sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = records;
        spec.channelFlags = flags;
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        prompter.said.clear();
    }
};

// No file set has been opened here, so each command cancels with the same notice, once per call.
TEST_F(DerivedChannelsTest, EveryCommandWantsAnOpenFile) {
    EXPECT_EQ(ComputeSoundVelocity(s), CommandResult::Cancelled);
    EXPECT_EQ(ConvertSalCond(s), CommandResult::Cancelled);
    EXPECT_EQ(CorrectWrongSalCond(s), CommandResult::Cancelled);
    EXPECT_EQ(AdjustMeasurements(s, {}), CommandResult::Cancelled);
    EXPECT_EQ(prompter.said, std::vector<std::string>(4, "info:No file opened"));
}

TEST_F(DerivedChannelsTest, CompleteDerivedChannelsFillsWhatCanBeDerived) {
    struct Case {
        const char* legend;
        int32_t flags;
        int32_t completed;
        bool salinityDerived, conductivityDerived, soundVelDerived;
    };
    // Bit 0x1 is salinity, 0x2 conductivity and 0x10 sound velocity. For 0xE, salinity comes from
    // conductivity and sound velocity from salinity, so the flags become 0xE|0x1|0x10 = 0x1F. For
    // 0xC there is no source, so the flags stay 0xC.
    const Case cases[] = {
        {"conductivity", 0xE, 0x1F, true, false, true},
        {"salinity", 0xD, 0x1F, false, true, true},
        {"both", 0xF, 0x1F, false, false, true},
        {"all three", 0x1F, 0x1F, false, false, false},
        {"neither: nothing to derive from", 0xC, 0xC, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        OpenSample(c.flags);
        // Marks that show which fields were written.
        for (int i = 0; i < s.Store.Count(); ++i) {
            MeasRecord& r = s.Store.RecordAt(i);
            if (!(c.flags & 0x1))
                r.Salinity = -1;
            if (!(c.flags & 0x2))
                r.Conductivity = -1;
            if (!(c.flags & 0x10))
                r.SoundVel = -1;
        }
        // Record 3 loses its source value. When both channels are present (0xF), salinity is the
        // one blanked.
        if (c.flags & 0x1)
            s.Store.RecordAt(3).Salinity = kMissing;
        else if (c.flags & 0x2)
            s.Store.RecordAt(3).Conductivity = kMissing;
        // The on-disk bytes are captured here to show that completing the channels changes only
        // memory.
        const std::string onDisk = test::ReadBytes(base + ".VX8");

        CompleteDerivedChannels(s);

        EXPECT_EQ(s.Store.Header.ChannelFlags, c.completed);
        EXPECT_EQ(s.Store.Flags().HasSoundVel, (c.completed & 0x10) != 0);
        EXPECT_EQ(test::ReadBytes(base + ".VX8"), onDisk) << "memory only";
        for (int i = 0; i < s.Store.Count(); ++i) {
            SCOPED_TRACE(i);
            const MeasRecord& r = s.Store.RecordAt(i);
            // Example for 0xE: conductivity is the blanked source, so salinity and sound velocity
            // derived from it are expected missing as well.
            if (i == 3 && (c.flags & 0x3)) {
                // A value derived from a missing one is missing too.
                const bool salinitySource = (c.flags & 0x1) != 0;
                EXPECT_EQ(r.Salinity == kMissing, c.salinityDerived || salinitySource);
                EXPECT_EQ(r.Conductivity == kMissing, c.conductivityDerived || !salinitySource);
                EXPECT_EQ(r.SoundVel == kMissing, c.soundVelDerived);
                continue;
            }
            // These are independent reference formulas. In the conductivity-derived case, fromC is
            // computed from the derived conductivity, so it is a round trip back to the stored
            // salinity.
            const double fromC = ref::Salinity(r.Conductivity, r.Temperature, r.Pressure);
            const double speed = ref::SoundVelocity(r.Salinity, r.Temperature, r.Pressure);
            if (c.salinityDerived) {
                EXPECT_NEAR(r.Salinity, fromC, 1e-9);
            }
            if (c.conductivityDerived) {
                EXPECT_NEAR(fromC, r.Salinity, 1e-8);
            }
            if (c.soundVelDerived) {
                EXPECT_NEAR(r.SoundVel, speed, 1e-6);
            } else if (!(c.flags & 0x10)) {
                EXPECT_EQ(r.SoundVel, -1.0) << "not written";
            }
            if (!(c.flags & 0x3)) {
                EXPECT_EQ(r.Salinity, -1.0) << "not written";
            }
        }
    }
}

// Answering No leaves the .VX8 bytes unchanged and creates no .STD backup.
TEST_F(DerivedChannelsTest, SoundVelocityAsksFirstWhenAlreadyPresent) {
    OpenSample(0xF | 0x10);
    const std::string before = test::ReadBytes(base + ".VX8");
    prompter.answer = false;
    EXPECT_EQ(ComputeSoundVelocity(s), CommandResult::Cancelled);
    EXPECT_EQ(prompter.said,
              std::vector<std::string>{
                  "yesno:Do you want to recalculate sound velocity for this STDc-file"});
    EXPECT_EQ(test::ReadBytes(base + ".VX8"), before);
    EXPECT_FALSE(FileExists(base + ".STD"));
}

// A stale lowercase ".std" exists beforehand. Afterwards only ".STD" may exist, and it must hold
// the old .VX8 bytes. The check then reopens the file in a fresh Session and expects sound
// velocity computed from salinity derived from conductivity, since 0xE has no salinity channel.
TEST_F(DerivedChannelsTest, SoundVelocityKeepsTheOldFileAsStd) {
    OpenSample(0xE);
    const std::string before = test::ReadBytes(base + ".VX8");
    test::WriteBytes(base + ".std", "stale");
    ASSERT_EQ(ComputeSoundVelocity(s), CommandResult::Done);
    EXPECT_EQ(prompter.said,
              std::vector<std::string>{"info:" + base + ".VX8\rThis file is renamed\rto: " + base +
                                       ".STD"});
    EXPECT_EQ(test::ReadBytes(base + ".STD"), before);
    EXPECT_FALSE(FileExists(base + ".std"));
    EXPECT_EQ(progress.labels, std::vector<std::string>{"Computing sound velocity"});
    EXPECT_EQ(progress.finished, 1);

    Session reopened;
    reopened.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(reopened));
    EXPECT_TRUE(reopened.Store.Flags().HasSoundVel);
    const MeasRecord& r = reopened.Store.RecordAt(4);
    const double S = SalinityFromConductivity(r.Conductivity, r.Temperature, r.Pressure);
    EXPECT_DOUBLE_EQ(r.SoundVel, SoundVelocity(S, r.Temperature, r.Pressure));
}

// Only 0xE and 0xD have exactly one of bits 0x1 and 0x2. 0xF has both and 0xC has neither, so for
// those the command is unavailable and the caption names no direction.
TEST_F(DerivedChannelsTest, ConversionIsOfferedOnlyForExactlyOneOfSalinityAndConductivity) {
    OpenSample(0xF);
    EXPECT_FALSE(ConversionAvailable(s));
    EXPECT_EQ(CorrectWrongSalCond(s), CommandResult::Cancelled);
    EXPECT_EQ(prompter.said,
              std::vector<std::string>{"info:This file is not affected by the conversion error"});
    OpenSample(0xE);
    EXPECT_TRUE(ConversionAvailable(s));
    EXPECT_EQ(ConversionCaption(s), "Conv&ert conductivity to salinity");
    OpenSample(0xD);
    EXPECT_EQ(ConversionCaption(s), "Conv&ert salinity to conductivity");
    OpenSample(0xC);
    EXPECT_FALSE(ConversionAvailable(s));
}

// The file has salinity only, so conductivity is computed and bit 0x2 is added (0xD|0x20 becomes
// 0xF|0x20). The open session takes the new base name, and the INI and series lines are copied
// with it.
TEST_F(DerivedChannelsTest, ConvertSavesBothChannelsUnderTheNewName) {
    OpenSample(0xD | 0x20);
    test::WriteBytes(base + ".INI", "[Optional]\r\nHeading=Light\r\n");
    prompter.saveName = dir / "both.VX8";
    ASSERT_EQ(ConvertSalCond(s), CommandResult::Done);
    EXPECT_EQ(prompter.said, std::vector<std::string>{"save:Save converted file as"});
    EXPECT_EQ(progress.labels, std::vector<std::string>{"Computing conductivity"});
    EXPECT_EQ(s.Store.FileBase, dir / "both");
    EXPECT_EQ(test::ReadBytes(dir / "both.INI"), test::ReadBytes(base + ".INI"));

    Session reopened;
    reopened.Store.FileBase = dir / "both";
    ASSERT_TRUE(OpenFileSet(reopened));
    EXPECT_EQ(reopened.Store.Header.ChannelFlags, 0xF | 0x20);
    EXPECT_EQ(reopened.Store.Ref(1).AirPressure, s.Store.Ref(1).AirPressure)
        << "series lines carried over";
    EXPECT_EQ(reopened.Store.Oxygen(3), s.Store.Oxygen(3));
    const MeasRecord& r = reopened.Store.RecordAt(3);
    EXPECT_DOUBLE_EQ(r.Conductivity,
                     ConductivityFromSalinity(r.Salinity, r.Temperature, r.Pressure));
}

TEST_F(DerivedChannelsTest, ConvertCanBeCancelledAtTheDialogOrTheOverwriteQuestion) {
    OpenSample(0xE);
    // No save name is queued, so the save dialog cancels.
    EXPECT_EQ(ConvertSalCond(s), CommandResult::Cancelled);  // no name chosen
    test::WriteBytes(dir / "taken.VX8", "keep");
    prompter.saveName = dir / "taken.VX8";
    prompter.answer = false;
    // Answering No to the overwrite question must leave the existing file and the open session's
    // name and flags as they were.
    EXPECT_EQ(ConvertSalCond(s), CommandResult::Cancelled);
    EXPECT_EQ(prompter.said.back(), "yesno:" + dir / "taken.VX8" +
                                        "\rThis file already exists.\rDo you want to replace it?");
    EXPECT_EQ(test::ReadBytes(dir / "taken.VX8"), "keep");
    EXPECT_EQ(s.Store.FileBase, base) << "the open file keeps its name";
    EXPECT_EQ(s.Store.Header.ChannelFlags, 0xE);
}

// The correction negates FirstFileType (5 becomes -5). The new conductivity is the salinity
// formula applied to the old conductivity, and salinity is then recomputed from the new value.
TEST_F(DerivedChannelsTest, CorrectionAppliesTheInverseAndMarksTheFile) {
    OpenSample(0xE);
    s.Store.Header.FirstFileType = 5;
    const MeasRecord before = s.Store.RecordAt(6);
    prompter.saveName = dir / "fixed";
    ASSERT_EQ(CorrectWrongSalCond(s), CommandResult::Done);
    EXPECT_EQ(prompter.said.front(),
              "okcancel:This function will adjust conductivity values downwards to correct errors "
              "made by "
              "VX800W program when reading old file..");
    EXPECT_EQ(progress.labels, std::vector<std::string>{"Correcting conductivity"});
    EXPECT_EQ(s.Store.Header.FirstFileType, -5);
    const MeasRecord& r = s.Store.RecordAt(6);
    const double c =
        SalinityFromConductivity(before.Conductivity, before.Temperature, before.Pressure);
    EXPECT_DOUBLE_EQ(r.Conductivity, c);
    EXPECT_DOUBLE_EQ(r.Salinity, SalinityFromConductivity(c, before.Temperature, before.Pressure));

    // Once corrected, a second run asks whether to go on.
    prompter.said.clear();
    prompter.answer = true;
    prompter.saveName.reset();
    EXPECT_EQ(CorrectWrongSalCond(s), CommandResult::Cancelled);
    EXPECT_EQ(
        prompter.said[1].rfind("yesno:This file is already adjusted and is probably correct.", 0),
        0u);
}

// Answers are consumed in order. The first run stops at the explanation after one prompt. The
// second run says OK and then No, giving two prompts, and leaves FirstFileType at 12.
TEST_F(DerivedChannelsTest, CorrectionOfRecentFilesAsksBeforeGoingOn) {
    OpenSample(0xD);
    s.Store.Header.FirstFileType = 12;
    prompter.answers = {false};  // Cancel at the explanation
    EXPECT_EQ(CorrectWrongSalCond(s), CommandResult::Cancelled);
    ASSERT_EQ(prompter.said.size(), 1u);
    EXPECT_EQ(
        prompter.said[0].rfind("okcancel:This function will adjust salinity values upwards", 0),
        0u);

    prompter.said.clear();
    prompter.answers = {true, false};  // OK, then No to going on
    EXPECT_EQ(CorrectWrongSalCond(s), CommandResult::Cancelled);
    ASSERT_EQ(prompter.said.size(), 2u);
    EXPECT_EQ(
        prompter.said[1].rfind("yesno:This file is downloaded from instrument by program version "
                               "3.19.0 or later and is probably correct.\r\n",
                               0),
        0u);
    EXPECT_EQ(s.Store.Header.FirstFileType, 12);
}

// AutoAdjust is left at its default with zero offsets over all records. Salinity must survive the
// adjustment, and sound velocity is recomputed from it.
TEST_F(DerivedChannelsTest, AdjustWithAutoAdjustAndNoOffsetKeepsSalinity) {
    OpenSample(0xD | 0x10);
    const MeasRecord before = s.Store.RecordAt(9);
    prompter.saveName = dir / "adj";
    AdjustOffsets o;
    o.AllMeasurements = true;
    ASSERT_EQ(AdjustMeasurements(s, o), CommandResult::Done);
    const MeasRecord& r = s.Store.RecordAt(9);
    EXPECT_NEAR(r.Salinity, before.Salinity, 1e-9);
    EXPECT_DOUBLE_EQ(r.SoundVel, SoundVelocity(r.Salinity, r.Temperature, r.Pressure));
    EXPECT_EQ(prompter.said, std::vector<std::string>{"save:Save adjusted file as"});
}

// Only records 2 to 4 are adjusted, so record 3 changes and record 5 does not. With AutoAdjust
// off, the salinity offset is added directly.
TEST_F(DerivedChannelsTest, AdjustAddsOffsetsToTheSelectedRange) {
    OpenSample(0xF | 0x20 | 0x80);
    s.Sel.SelFirst = 2;
    s.Sel.SelLast = 4;
    const MeasRecord outside = s.Store.RecordAt(5);
    const MeasRecord inside = s.Store.RecordAt(3);
    const float oxygen = s.Store.Oxygen(3), turbidity = s.Optional.Raw1(3);
    prompter.saveName = dir / "adj";
    AdjustOffsets o;
    o.AutoAdjust = false;
    o.Temperature = 1.5;
    o.Pressure = -0.5;
    o.Oxygen = 2;
    o.Optional1 = 0.25;
    o.Salinity = 0.1;
    ASSERT_EQ(AdjustMeasurements(s, o), CommandResult::Done);
    const MeasRecord& r = s.Store.RecordAt(3);
    EXPECT_DOUBLE_EQ(r.Temperature, inside.Temperature + 1.5);
    EXPECT_DOUBLE_EQ(r.Pressure, inside.Pressure - 0.5);
    EXPECT_DOUBLE_EQ(r.Salinity, inside.Salinity + 0.1);
    // Oxygen and the optional channel are floats, so the expected values are float sums.
    EXPECT_EQ(s.Store.Oxygen(3), oxygen + 2.0f);
    EXPECT_EQ(s.Optional.Raw1(3), turbidity + 0.25f);
    EXPECT_EQ(s.Store.RecordAt(5).Temperature, outside.Temperature);
}

// Each case sets ChannelFlags and calls DeriveFlags so the derived flags match the header before
// the dialog state is built.
TEST(AdjustDialog, LabelsAndEnablingFollowTheChannels) {
    Session s;
    s.Store.Header.FileType = 12;
    auto with = [&](int32_t flags, bool autoAdjust) {
        s.Store.Header.ChannelFlags = flags;
        s.DeriveFlags();
        return AdjustDialogFor(s, autoAdjust, "Turbidity", "Fluor");
    };
    AdjustDialogState d = with(0xD | 0x10, true);
    EXPECT_EQ(d.AutoAdjustLabel,
              "Auto adjust salinity and sound velocity from temperature and pressure offset");
    EXPECT_FALSE(d.SalinityEnabled);
    EXPECT_FALSE(d.SoundVelEnabled);
    d = with(0xD | 0x10, false);
    EXPECT_TRUE(d.SalinityEnabled && d.SoundVelEnabled);
    EXPECT_FALSE(d.ConductivityEnabled);
    d = with(0xE | 0x10, true);
    EXPECT_EQ(d.AutoAdjustLabel, "Auto adjust sound velocity from temperature and pressure offset");
    EXPECT_FALSE(d.ConductivityEnabled) << "auto-adjust disables the conductivity offset too";
    d = with(0xD, true);
    EXPECT_EQ(d.AutoAdjustLabel, "Auto adjust salinity from temperature and pressure offset");
    // This file has neither salinity nor conductivity. Auto-adjust is disabled, though its label
    // keeps the salinity and sound velocity wording.
    d = with(0xC | 0x80, true);
    EXPECT_FALSE(d.AutoAdjustEnabled);
    EXPECT_EQ(d.AutoAdjustLabel,
              "Auto adjust salinity and sound velocity from temperature and pressure offset");
    EXPECT_EQ(d.Option1Label, "Turbidity");
    EXPECT_EQ(d.Option2Label, "Option 2");
    EXPECT_FALSE(d.OxygenEnabled);
    EXPECT_TRUE(d.Optional1Enabled);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The prompter must record exactly one box, a warning, with one beep.
TEST_F(DerivedChannelsTest, OverwriteQuestionIsAWarningWithABeep) {
    OpenSample(0xE);
    test::WriteBytes(dir / "taken.VX8", "keep");
    prompter.saveName = dir / "taken.VX8";
    prompter.answer = false;
    ConvertSalCond(s);
    ASSERT_EQ(prompter.kinds.size(), 1u);
    EXPECT_EQ(prompter.kinds[0], BoxKind::Warning);
    EXPECT_EQ(prompter.beeps, 1);
}

// The INI is written after the first open, so the second OpenFileSet reads IsOx=0. The Opt1IsRinko
// choice must survive the sound-velocity rewrite.
TEST_F(DerivedChannelsTest, SoundVelocityKeepsTheOptionsFileChoice) {
    OpenSample(0xE | ch::Opt1OS | ch::Opt1Rinko);
    test::WriteBytes(base + ".INI", "[Optional]\r\nIsOx=0\r\n");
    ASSERT_TRUE(OpenFileSet(s));
    EXPECT_FALSE(s.Store.Flags().Opt1IsRinko);
    ASSERT_EQ(ComputeSoundVelocity(s), CommandResult::Done);
    EXPECT_FALSE(s.Store.Flags().Opt1IsRinko) << "PAR stays PAR";
    EXPECT_TRUE(s.Store.Flags().HasSoundVel);
}

// A file with only temperature and pressure (0xC) has no salinity, so sound velocity is recomputed
// with salinity 35 and must stay finite.
TEST_F(DerivedChannelsTest, AutoAdjustOfATdFileUsesTheReferenceSalinity) {
    OpenSample(0xC | 0x10);  // temperature, pressure and sound velocity only
    prompter.saveName = dir / "td";
    AdjustOffsets o;
    o.AllMeasurements = true;
    o.Temperature = 1;
    ASSERT_EQ(AdjustMeasurements(s, o), CommandResult::Done);
    const MeasRecord& r = s.Store.RecordAt(3);
    EXPECT_TRUE(std::isfinite(r.SoundVel));
    EXPECT_DOUBLE_EQ(r.SoundVel, SoundVelocity(35, r.Temperature, r.Pressure));
}

// With salinity and sound velocity in the file, auto-adjust zeroes their offsets. The conductivity
// offset is kept because the file has no conductivity, and the temperature offset is left alone.
TEST(AdjustDialog, TickingAutoAdjustClearsTheDerivedOffsets) {
    Session s;
    s.Store.Header.FileType = 12;
    s.Store.Header.ChannelFlags = 0xD | 0x10;
    s.DeriveFlags();
    AdjustOffsets o;
    o.Salinity = 1;
    o.Conductivity = 2;
    o.SoundVel = 3;
    o.Temperature = 4;
    const AdjustOffsets d = OffsetsWithAutoAdjust(s, o);
    EXPECT_EQ(d.Salinity, 0);
    EXPECT_EQ(d.Conductivity, 2) << "the file has no conductivity: left as it is";
    EXPECT_EQ(d.SoundVel, 0);
    EXPECT_EQ(d.Temperature, 4);
}

}  // namespace
}  // namespace vx
