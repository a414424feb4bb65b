// Optional channel 2 turned from an optical oxygen sensor into a RINKO
// sensor: checked on the bytes of the saved set, and by opening it again.
#include "data/RinkoConvert.h"

#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "data/IniFile.h"
#include "sim/SampleSet.h"
#include "support/RawFileSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Each test writes a simulated file set under base, opens it into a Session built on recording
// doubles, and runs the Rinko conversion on it.
class RinkoConvertTest : public ::testing::Test {
  protected:
    // The set has 2 casts of 10 records each, with the given channel flags in its header.
    void Write(int32_t flags) {
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 10;
        spec.channelFlags = flags;
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    }
    // FileBase is set on every open, so changing base in a loop points the next open at the new
    // set.
    FileResult Open() {
        s.Store.FileBase = base;
        return OpenFileSet(s);
    }

    test::TempDir dir;
    std::string base = dir / "cast";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.5};
    Session s{prompter, trace, clock};
};

TEST_F(RinkoConvertTest, TheHeaderAndTheOptionsFileSayRinkoAndTheOldSetIsKept) {
    // Channel 1 a turbidity sensor, channel 2 optical oxygen; the options
    // file says channel 2 is not oxygen and has a heading of the user's.
    const int32_t before = 0xF | 0x20 | 0x80 | 0x2000;
    Write(before);
    test::WriteBytes(base + ".INI", "[Optional]\r\nName=Turb\r\n[Optional2]\r\nIsOx=0\r\n");
    ASSERT_TRUE(Open());
    const std::string oldMain = test::ReadBytes(base + ".VX8");

    ASSERT_TRUE(ConvertToRinko(s));
    EXPECT_TRUE(s.Store.Flags().Opt2IsRinko);

    const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(base);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->ChannelFlags, 0xF | 0x20 | 0x80 | 0x8000 | 0x20000);
    const std::string newMain = test::ReadBytes(base + ".VX8");
    // Only the first 52 bytes, the header, may differ.
    EXPECT_EQ(newMain.substr(52), oldMain.substr(52)) << "the records are not touched";
    // The previous main file is kept byte for byte under the backup name.
    EXPECT_EQ(test::ReadBytes(dir / "cast.~VX8"), oldMain);
    EXPECT_TRUE(FileExists(dir / "cast.~INI"));
    const std::optional<IniFile> ini = IniFile::Load(base + ".INI");
    ASSERT_TRUE(ini);
    // IsOx in section Optional2 is switched on, while the user's Name in section Optional is kept.
    EXPECT_TRUE(ini->ReadBool("Optional2", "IsOx", false));
    EXPECT_EQ(ini->ReadString("Optional", "Name", ""), "Turb");

    ASSERT_TRUE(Open());
    EXPECT_TRUE(s.Store.Flags().Opt2IsRinko) << "opening again keeps it";
    EXPECT_FALSE(s.Store.Flags().Opt2IsOptOx);
    EXPECT_FALSE(s.Store.Flags().Opt1IsRinko);
}

TEST_F(RinkoConvertTest, OnlyAnOpticalOxygenChannel2IsConverted) {
    struct Case {
        int32_t flags;
        const char* name;
        const char* legend;
    };
    // Each flag set lacks the one combination the conversion accepts. The conversion must fail
    // with kNoOpticalOxygen2 and leave the flags, the main file and the absence of a backup
    // exactly as they were.
    const Case cases[] = {
        {0xF | 0x8000, "os", "channel 2 an OS sensor"},
        {0xF | 0x200, "turb", "channel 2 turbidity"},
        {0xF | 0x1000, "opt1", "optical oxygen on channel 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        base = dir / c.name;
        Write(c.flags);
        ASSERT_TRUE(Open());
        const int32_t opened = s.Store.Header.ChannelFlags;
        const std::string main = test::ReadBytes(base + ".VX8");
        const FileResult r = ConvertToRinko(s);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, kNoOpticalOxygen2);
        EXPECT_EQ(s.Store.Header.ChannelFlags, opened);
        EXPECT_EQ(test::ReadBytes(base + ".VX8"), main);
        EXPECT_FALSE(FileExists(base + ".~VX8"));
    }
    // With nothing loaded the conversion is refused as well.
    s.Store.Loaded = false;
    EXPECT_FALSE(ConvertToRinko(s)) << "no open file";
}

}  // namespace
}  // namespace vx
