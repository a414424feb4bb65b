/*
 * Exercises opening and saving a measurement file set: a main .VX8 file with .OX2, .OP2, .GP2,
 * .RF2 and .INI companions. Each test writes a synthetic set, points the session's store at it and
 * opens it with OpenFileSet. It then checks the loaded store, what the recording prompter said,
 * what the trace logged and the bytes left on disk. Save tests cover backups, a main-only save,
 * recomputing derived channels and a failed write. Other tests cover the limits on record and
 * series-line counts and letter-case lookup.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/IniFile.h"
#include "data/StoreOps.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/SeawaterReference.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class FileSetTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string base = dir / "cast";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    // A fixed clock keeps anything time-stamped during an open or save the same from run to run.
    test::FixedClock clock{46000.5};
    // The session reports through the recording prompter and trace, so the tests can compare the
    // exact warnings, errors and progress lines.
    Session s{prompter, trace, clock};

    // Defaults of 2 casts of 50 records give the 100 records the first test expects.
    sim::SampleSpec Spec(int casts = 2, int records = 50) {
        sim::SampleSpec spec;
        spec.casts = casts;
        spec.recordsPerCast = records;
        return spec;
    }
    void WriteSample(const sim::SampleSpec& spec) {
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    }
    // OpenFileSet takes its name from the store, so the base is set again before each open.
    // Earlier steps of a test may have cleared or replaced it.
    FileResult Open() {
        s.Store.FileBase = base;
        return OpenFileSet(s);
    }
    // Joins all six files with their extensions into one string, so a single comparison shows
    // whether any file in the set changed.
    std::string Snapshot() {
        std::string all;
        for (const char* ext : {".VX8", ".OX2", ".OP2", ".GP2", ".RF2", ".INI"})
            all += std::string(ext) + ":" + test::ReadBytes(base + ext) + "|";
        return all;
    }
};

// Indices 0, 49, 50 and 99 are the first and last records of each cast. The series line for cast 2
// points at record 51, so series positions count from 1.
TEST_F(FileSetTest, OpenGivesBackEveryValueThatWasSaved) {
    const sim::SampleSpec spec = Spec();
    const sim::SampleData data = sim::SynthesizeCasts(spec);
    WriteSample(spec);
    ASSERT_TRUE(Open());
    const MeasStore& st = s.Store;
    ASSERT_TRUE(st.Loaded);
    ASSERT_EQ(st.Count(), 100);
    EXPECT_EQ(st.Header.FileType, 12);
    EXPECT_EQ(st.Header.InstrumentNo, 1234);
    EXPECT_TRUE(st.Flags().HasOxygen && st.Flags().HasOptionalFile && st.Flags().HasPositions);
    for (int i : {0, 49, 50, 99}) {
        const MeasRecord& r = st.RecordAt(i);
        EXPECT_EQ(r.MeasNo, data.records[i].MeasNo);
        EXPECT_EQ(r.Date, data.records[i].Date);
        EXPECT_EQ(r.Salinity, data.records[i].Salinity);
        EXPECT_EQ(r.Conductivity, data.records[i].Conductivity);
        EXPECT_EQ(r.Pressure, data.records[i].Pressure);
        EXPECT_EQ(st.Oxygen(i), data.oxygen[i]);
        EXPECT_EQ(s.Optional.RawPair(i), data.optional[i]);
        EXPECT_EQ(st.PositionAt(i).Lat, data.positions[i].Lat);
    }
    ASSERT_EQ(st.RefCount, 2);
    EXPECT_EQ(st.Ref(2).RecordPos, 51);
    EXPECT_EQ(st.Ref(2).AirPressure, 759.0f);
    EXPECT_TRUE(prompter.said.empty());
}

// Each save backs up the current file under the next free name: ~VX8, then ~VX8~1, then ~VX8~2.
// Three saves leave no ~VX8~3, and companion backups follow the same numbering. Saving unchanged
// data reproduces the original bytes.
TEST_F(FileSetTest, SavingThreeTimesKeepsThreeBackups) {
    WriteSample(Spec());
    ASSERT_TRUE(Open());
    const std::string original = test::ReadBytes(base + ".VX8");
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(SaveFileSet(s, false, false));
    for (const char* name : {"cast.VX8", "cast.~VX8", "cast.~VX8~1", "cast.~VX8~2", "cast.~OX2~2",
                             "cast.~OP2~2", "cast.~GP2~2"})
        EXPECT_TRUE(FileExists(dir / name)) << name;
    EXPECT_FALSE(FileExists(dir / "cast.~VX8~3"));
    EXPECT_EQ(test::ReadBytes(dir / "cast.~VX8"), original);
    EXPECT_EQ(test::ReadBytes(base + ".VX8"), original);
}

// Passing true as the main-only flag backs up and writes the .VX8 alone; the companions get no
// backup.
TEST_F(FileSetTest, MainOnlySaveLeavesTheCompanionsAlone) {
    WriteSample(Spec());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(SaveFileSet(s, true, false));
    EXPECT_TRUE(FileExists(dir / "cast.~VX8"));
    EXPECT_FALSE(FileExists(dir / "cast.~OX2"));
    EXPECT_FALSE(FileExists(dir / "cast.~GP2"));
}

// The type is written little-endian into the first two bytes, so -3 becomes 0xFD 0xFF. Only type
// 12 (as in the first test) is accepted. A refused type is reported once through the prompter,
// leaves the store empty and writes nothing.
TEST_F(FileSetTest, RefusedFileTypesLeaveTheStoreEmpty) {
    for (int type : {13, 255, 0, -3}) {
        WriteSample(Spec(1, 10));
        std::string bytes = test::ReadBytes(base + ".VX8");
        bytes[0] = static_cast<char>(type & 0xFF);
        bytes[1] = static_cast<char>((type >> 8) & 0xFF);
        test::WriteBytes(base + ".VX8", bytes);
        const std::string before = Snapshot();
        prompter.said.clear();
        const FileResult r = Open();
        EXPECT_FALSE(r) << type;
        EXPECT_EQ(prompter.said, std::vector<std::string>{"error:File type not compatible."})
            << type;
        EXPECT_TRUE(r.shown) << "callers must not show it a second time";
        EXPECT_FALSE(s.Store.Loaded);
        EXPECT_EQ(s.Store.Count(), 0);
        EXPECT_EQ(Snapshot(), before) << "files on disk unchanged for type " << type;
    }
}

// The header and each record are 52 bytes. A 30-byte file has no full header and fails with the
// file's name. 130 bytes hold one whole record, so the half record is dropped. A header with no
// records opens but leaves the store not loaded.
TEST_F(FileSetTest, EmptyOrTruncatedMainFilesAreReportedByName) {
    test::WriteBytes(base + ".VX8", "");
    FileResult r = Open();
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cast.VX8"), std::string::npos) << r.error;

    WriteSample(Spec(1, 10));
    const std::string full = test::ReadBytes(base + ".VX8");
    test::WriteBytes(base + ".VX8", full.substr(0, 30));  // half a header
    r = Open();
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cast.VX8"), std::string::npos) << r.error;

    // A header and a record and a half: the partial record is ignored.
    test::WriteBytes(base + ".VX8", full.substr(0, 52 + 52 + 26));
    ASSERT_TRUE(Open());
    EXPECT_EQ(s.Store.Count(), 1);
    EXPECT_TRUE(s.Store.Loaded);

    test::WriteBytes(base + ".VX8", full.substr(0, 52));  // header only
    ASSERT_TRUE(Open());
    EXPECT_FALSE(s.Store.Loaded);

    std::remove((base + ".VX8").c_str());
    r = Open();
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cast.VX8"), std::string::npos);
}

// Missing oxygen and optional files each give one warning and one beep; a missing .GP2 would drop
// positions. The fallbacks are oxygen 0, optional raw values of -999 and positions of
// kMissingPosition.
TEST_F(FileSetTest, MissingCompanionsWarnAndFallBack) {
    WriteSample(Spec(1, 10));
    for (const char* ext : {".OX2", ".OP2", ".GP2"})
        std::remove((base + ext).c_str());
    // Without a position file the set has no positions; with an empty one it has.
    test::WriteBytes(base + ".GP2", "");
    ASSERT_TRUE(Open());
    EXPECT_EQ(prompter.said,
              (std::vector<std::string>{"warning:File with Oxygen data (cast.OX2) not found.",
                                        "warning:File with optional data (cast.OP2) not found."}));
    EXPECT_EQ(prompter.beeps, 2);
    EXPECT_EQ(s.Store.Oxygen(3), 0.0f);
    EXPECT_EQ(s.Optional.RawPair(3)[0], -999.0f);
    EXPECT_EQ(s.Store.PositionAt(3).Lat, kMissingPosition);
    EXPECT_TRUE(s.Store.Flags().HasPositions);

    // A default-built Session reports nowhere, so the same missing files still open without a
    // prompt.
    Session silent;
    silent.Store.FileBase = base;
    EXPECT_TRUE(OpenFileSet(silent));  // the silent prompter shows nothing
    EXPECT_TRUE(silent.Store.Loaded);
}

// The .GP2 is cut to 64 bytes, enough for records 0 to 3, so records from 4 on get missing
// positions. Extra .OP2 bytes beyond the records do not add records.
TEST_F(FileSetTest, ShortAndLongCompanions) {
    WriteSample(Spec(1, 10));
    const std::string gp = test::ReadBytes(base + ".GP2");
    test::WriteBytes(base + ".GP2", gp.substr(0, 16 * 4));
    test::WriteBytes(base + ".OP2", test::ReadBytes(base + ".OP2") + std::string(8 * 3, '\x01'));
    ASSERT_TRUE(Open());
    EXPECT_NE(s.Store.PositionAt(3).Lat, kMissingPosition);
    EXPECT_EQ(s.Store.PositionAt(4).Lat, kMissingPosition);
    EXPECT_EQ(s.Store.PositionAt(4).Lon, kMissingPosition);
    EXPECT_EQ(s.Store.Count(), 10);

    const std::string before = test::ReadBytes(base + ".VX8");
    const std::string ox = test::ReadBytes(base + ".OX2");
    // Nine oxygen values of 4 bytes for ten records is a hard error naming .OX2. It leaves the
    // store empty and the main file untouched.
    test::WriteBytes(base + ".OX2", ox.substr(0, 4 * 9));
    const FileResult r = Open();
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cast.OX2"), std::string::npos) << r.error;
    EXPECT_FALSE(s.Store.Loaded);
    EXPECT_EQ(s.Store.Count(), 0);
    EXPECT_EQ(test::ReadBytes(base + ".VX8"), before);
}

// Without an .INI, the set's flags read optional sensor 1 as RINKO. An .INI with IsOx=0 clears the
// 0x10000 flag and makes it an OS sensor. MarkOSAsOxygen reverses that and records IsOx as true in
// the .INI.
TEST_F(FileSetTest, OptionsFileDecidesBetweenRinkoAndPar) {
    sim::SampleSpec spec = Spec(1, 5);
    spec.channelFlags = 0xF | 0x4000 | 0x10000;
    WriteSample(spec);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(s.Store.Flags().Opt1IsRinko);

    test::WriteBytes(base + ".INI", "[Optional]\r\nIsOx=0\r\n");
    ASSERT_TRUE(Open());
    EXPECT_FALSE(s.Store.Header.ChannelFlags & 0x10000);
    EXPECT_TRUE(s.Store.Flags().Opt1IsOS);
    EXPECT_FALSE(s.Store.Flags().Opt1IsRinko);

    MarkOSAsOxygen(s);
    EXPECT_TRUE(s.Store.Flags().Opt1IsRinko);
    EXPECT_TRUE(IniFile::Load(base + ".INI")->ReadBool("Optional", "IsOx", false));
}

// Without a series file, one line is built per cast from the records and written to disk. With 20
// records per cast, cast 3 starts at record 41, and its air pressure takes 760.
TEST_F(FileSetTest, MissingSeriesFileIsBuiltFromTheRecords) {
    WriteSample(Spec(3, 20));
    std::remove((base + ".RF2").c_str());
    ASSERT_TRUE(Open());
    ASSERT_EQ(s.Store.RefCount, 3);
    EXPECT_EQ(s.Store.Ref(3).RecordPos, 41);
    EXPECT_EQ(s.Store.Ref(3).AirPressure, 760.0f);
    EXPECT_EQ(FileSizeOf(base + ".RF2"), 3u * kRefLineSize);
}

// Each copy of the one-cast series file is one line, so 1003 copies keep 1000 and the trace
// reports the 3 extra. The trailing partial line must not count as a line.
TEST_F(FileSetTest, SeriesFileBeyond1000LinesIsCutWithATraceLine) {
    WriteSample(Spec(1, 10));
    const std::string one = test::ReadBytes(base + ".RF2");
    std::string many;
    for (int k = 0; k < 1003; ++k)
        many += one;
    test::WriteBytes(base + ".RF2", many + "tail");  // also not a multiple of 72
    ASSERT_TRUE(Open());
    EXPECT_EQ(s.Store.RefCount, 1000);
    bool traced = false;
    for (const auto& l : trace.lines)
        traced |= l == "cast.RF2: 3 series lines beyond 1000 ignored.";
    EXPECT_TRUE(traced);
}

// Of 100001 records only 100000 are kept. Progress is traced every 1000 records, so the 100th
// trace line reports 100000.
TEST_F(FileSetTest, OnlyTheFirst100000RecordsAreStored) {
    sim::SampleSpec spec = Spec(1, 100001);
    spec.positions = false;
    spec.channelFlags = 0xF;
    WriteSample(spec);
    ASSERT_TRUE(Open());
    EXPECT_EQ(s.Store.Count(), 100000);
    EXPECT_EQ(trace.lines[0], "1000 lines read.");
    EXPECT_EQ(trace.lines[99], "100000 lines read.");
}

// Only the first 52 bytes, the header, may differ after the rewrite, and a new open reads the
// changed instrument number.
TEST_F(FileSetTest, RewriteHeaderChangesOnlyTheFirstRecord) {
    WriteSample(Spec(1, 5));
    ASSERT_TRUE(Open());
    const std::string before = test::ReadBytes(base + ".VX8");
    s.Store.Header.InstrumentNo = 4242;
    ASSERT_TRUE(RewriteHeader(s));
    const std::string after = test::ReadBytes(base + ".VX8");
    EXPECT_EQ(after.substr(52), before.substr(52));
    ASSERT_TRUE(Open());
    EXPECT_EQ(s.Store.Header.InstrumentNo, 4242);
}

// The header names what the records hold; only the reading of an "OS"
// sensor (RINKO or PAR) may change without the records.
TEST_F(FileSetTest, RewriteHeaderNeverClaimsAChannelTheRecordsDoNotHold) {
    // Each case writes records under flags 0xE|0x4000|0x10000 and then claims other flags in the
    // store. Only the case that drops 0x10000 alone may be written; every other claim leaves the
    // file as it was.
    struct Case {
        const char* legend;
        int32_t claimed;  // the store's flags when the header is rewritten
        bool rewritten;
    };
    const Case cases[] = {
        {"PAR instead of RINKO", 0xE | 0x4000, true},
        {"sound velocity the records lack", 0xE | 0x4000 | 0x10000 | 0x10, false},
        {"salinity the records lack", 0xF | 0x4000 | 0x10000, false},
        {"a channel dropped", 0xC | 0x4000 | 0x10000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        sim::SampleSpec spec = Spec(1, 5);
        spec.channelFlags = 0xE | 0x4000 | 0x10000;
        WriteSample(spec);
        ASSERT_TRUE(Open());
        const std::string before = test::ReadBytes(base + ".VX8");
        s.Store.Header.ChannelFlags = c.claimed;
        EXPECT_EQ(RewriteHeader(s), c.rewritten);
        const std::string after = test::ReadBytes(base + ".VX8");
        EXPECT_EQ(after.substr(52), before.substr(52));
        // The channel flags sit little-endian at byte offsets 6 to 8 of the header, so these three
        // bytes are compared directly.
        const int32_t flags = static_cast<int32_t>(static_cast<uint8_t>(after[6]) |
                                                   static_cast<uint8_t>(after[7]) << 8 |
                                                   static_cast<uint8_t>(after[8]) << 16);
        EXPECT_EQ(flags, c.rewritten ? c.claimed : 0xE | 0x4000 | 0x10000);
    }
}

// With flags 0xC and every salinity missing, a save that recomputes (third argument true) keeps
// salinity missing. After the header claims 0xD and the record is replaced, the same save derives
// a conductivity of about 42.914 from the record's values.
TEST_F(FileSetTest, RecomputeFillsConductivityButKeepsMissingSalinityOfTdFiles) {
    sim::SampleSpec spec = Spec(1, 5);
    spec.channelFlags = 0xC;
    WriteSample(spec);
    ASSERT_TRUE(Open());
    for (int i = 0; i < s.Store.Count(); ++i)
        s.Store.RecordAt(i).Salinity = kMissing;
    ASSERT_TRUE(SaveFileSet(s, false, true));
    EXPECT_EQ(s.Store.RecordAt(2).Salinity, kMissing);

    s.Store.Header.ChannelFlags = 0xD;
    // The store's derived flags follow the header only after DeriveFlags, so it must run before
    // the save reads them.
    s.DeriveFlags();
    s.Store.RecordAt(2) = MeasRecord{{}, 0, 3, 35.0, 0.0, 15.0, 0.0, 1500.0};
    ASSERT_TRUE(SaveFileSet(s, false, true));
    EXPECT_NEAR(s.Store.RecordAt(2).Conductivity, 42.914, 1e-4);
}

// What the records hold in a channel the header does not claim is no
// measurement: the set opens with it missing, and the one of salinity and
// conductivity the header lacks is derived again (missing where an input is).
TEST_F(FileSetTest, ChannelsTheHeaderDoesNotClaimOpenAsMissing) {
    // The records are written with every channel filled. Each case then saves them under a header
    // claiming only some channels, and reopens the set. Record 3 loses its temperature, so
    // anything derived from temperature must come out missing there.
    sim::SampleSpec spec = Spec(1, 12);
    spec.channelFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x80 | 0x200;  // every channel
    const sim::SampleData data = sim::SynthesizeCasts(spec);
    constexpr int kNoTemperature = 3;
    const struct {
        int32_t flags;
        const char* legend;
    } cases[] = {
        {0x1 | 0x4 | 0x8 | 0x20 | 0x80, "salinity, oxygen and optional sensor 1"},
        {0x2 | 0x4 | 0x8 | 0x10 | 0x200, "conductivity, sound velocity and optional sensor 2"},
        {0x4 | 0x8, "temperature and depth only"},
        {0x1 | 0x8, "salinity without temperature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        {
            Session writer;
            writer.Store.FileBase = base;
            sim::LoadIntoSession(data, writer);
            writer.Store.Header.ChannelFlags = c.flags;
            writer.Store.RecordAt(kNoTemperature).Temperature = kMissing;
            writer.DeriveFlags();
            ASSERT_TRUE(SaveFileSet(writer, false, false));
        }
        Session opened{prompter, trace, clock};
        opened.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(opened));
        const ChannelPresence has = PresenceFromFlags(c.flags);
        for (int i = 0; i < opened.Store.Count(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i));
            const MeasRecord& want = data.records[static_cast<std::size_t>(i)];
            const MeasRecord& got = opened.Store.RecordAt(i);
            const bool temperature = has.HasTemperature && i != kNoTemperature;
            EXPECT_EQ(got.Pressure, want.Pressure);
            EXPECT_EQ(got.Temperature, temperature ? want.Temperature : kMissing);
            EXPECT_EQ(got.SoundVel, has.HasSoundVel ? want.SoundVel : kMissing);
            if (has.HasSalinity) {
                EXPECT_EQ(got.Salinity, want.Salinity);
                if (temperature) {
                    // With salinity claimed, conductivity is derived again on open. Feeding it
                    // back through the reference formula must give the stored salinity.
                    EXPECT_NEAR(ref::Salinity(got.Conductivity, got.Temperature, got.Pressure),
                                want.Salinity, 1e-8);
                } else {
                    EXPECT_EQ(got.Conductivity, kMissing);
                }
            } else if (has.HasConductivity) {
                EXPECT_EQ(got.Conductivity, want.Conductivity);
                if (temperature) {
                    EXPECT_NEAR(got.Salinity,
                                ref::Salinity(want.Conductivity, want.Temperature, want.Pressure),
                                1e-9);
                } else {
                    EXPECT_EQ(got.Salinity, kMissing);
                }
            } else {
                EXPECT_EQ(got.Salinity, kMissing);
                EXPECT_EQ(got.Conductivity, kMissing);
            }
            // Optional raw values read as -999 for any sensor the header does not claim.
            if (has.HasOptionalFile) {
                const bool opt1 = has.HasOptional1 || has.HasOptional1Typed;
                EXPECT_EQ(opened.Optional.Raw1(i), opt1 ? data.optional[i][0] : -999.0f);
                EXPECT_EQ(opened.Optional.Raw2(i),
                          has.HasOptional2 ? data.optional[i][1] : -999.0f);
            }
        }
    }
    EXPECT_TRUE(prompter.said.empty());
}

// A store with no records gives a failed save, and no main file is created.
TEST_F(FileSetTest, SaveOfAnEmptyStoreFailsAndWritesNothing) {
    s.Store.FileBase = base;
    EXPECT_FALSE(SaveFileSet(s, false, false));
    EXPECT_FALSE(FileExists(base + ".VX8"));
}

// With an empty file base, every call fails instead of creating files named by their extension
// alone in the working folder.
TEST_F(FileSetTest, NothingIsReadOrWrittenWithoutAFileName) {
    WriteSample(Spec(1, 5));
    ASSERT_TRUE(Open());
    s.Store.FileBase.clear();
    EXPECT_FALSE(SaveFileSet(s, false, false));
    EXPECT_FALSE(WriteRefFile(s, ""));
    EXPECT_FALSE(RewriteHeader(s));
    EXPECT_FALSE(OpenFileSet(s));
    EXPECT_FALSE(FileExists(".VX8"));
    EXPECT_FALSE(FileExists(".RF2"));
}

// Exactly 100000 records is the limit itself, so no trace line may speak of records being ignored.
TEST_F(FileSetTest, ExactlyFullFileIsNotReportedAsCut) {
    sim::SampleSpec spec = Spec(1, 100000);
    spec.positions = false;
    spec.channelFlags = 0xF;
    WriteSample(spec);
    ASSERT_TRUE(Open());
    EXPECT_EQ(s.Store.Count(), 100000);
    for (const auto& l : trace.lines)
        EXPECT_EQ(l.find("ignored"), std::string::npos) << l;
}

// Closing clears the records, series lines, file name and download state, resets the derived flags
// and sets optional raw values back to -999.
TEST_F(FileSetTest, ClosingForgetsTheFileAndItsDownloadPositions) {
    WriteSample(Spec(1, 5));
    ASSERT_TRUE(Open());
    s.Download = {true, 1, 2, 3, 4};
    CloseFile(s);
    EXPECT_FALSE(s.Store.Loaded);
    EXPECT_EQ(s.Store.Count(), 0);
    EXPECT_EQ(s.Store.RefCount, 0);
    EXPECT_TRUE(s.Store.FileBase.empty());
    EXPECT_FALSE(s.Download.Asked);
    EXPECT_FALSE(s.Store.Flags().HasTemperature);
    EXPECT_FALSE(s.Store.Flags().HasPositions);
    EXPECT_EQ(s.Optional.RawPair(0)[0], -999.0f);
}

// Sets copied from media that ignore letter case open under any spelling,
// keep their names when saved and name the files as they are.
TEST_F(FileSetTest, SetsInAnyLetterCaseOpenAndKeepTheirNames) {
    WriteSample(Spec(2, 20));
    const std::string expected = test::ReadBytes(base + ".VX8");
    for (const char* ext : {".VX8", ".OX2", ".OP2", ".GP2", ".RF2"}) {
        std::string lower = ext;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Every file is renamed to base "Cast" with a lower-case extension, as a copy from
        // case-insensitive media might leave it.
        std::filesystem::rename(base + ext, dir / ("Cast" + lower));
    }
    s.Store.FileBase = BaseOfFileName(dir / "Cast.vx8");
    ASSERT_TRUE(OpenFileSet(s));
    EXPECT_EQ(s.Store.Count(), 40);
    EXPECT_TRUE(s.Store.Flags().HasOxygen && s.Store.Flags().HasPositions);
    EXPECT_EQ(s.Store.RefCount, 2);
    EXPECT_TRUE(prompter.said.empty()) << prompter.said.front();

    // Opening under the lower-case base must still find the set. Saving then overwrites Cast.vx8
    // in place, and the backups follow the spelling found on disk.
    s.Store.FileBase = dir / "cast";  // the user typed it another way
    ASSERT_TRUE(OpenFileSet(s));
    ASSERT_TRUE(SaveFileSet(s, false, false));
    EXPECT_EQ(test::ReadBytes(dir / "Cast.vx8"), expected);
    for (const char* name : {"Cast.~vx8", "Cast.~ox2", "Cast.~op2", "Cast.~gp2"})
        EXPECT_TRUE(FileExists(dir / name)) << name;
    for (const char* name : {"cast.VX8", "cast.OX2", "Cast.VX8"})
        EXPECT_FALSE(FileExists(dir / name)) << name << " written beside the set";

    // With the oxygen file gone, the warning names the file as the set spells it.
    std::filesystem::remove(dir / "Cast.ox2");
    ASSERT_TRUE(OpenFileSet(s));
    EXPECT_EQ(prompter.said.back(), "warning:File with Oxygen data (Cast.ox2) not found.");
}

// A save that runs out of room part-way (the file-size limit stands in for a
// full disk) must report failure and leave every file as it was.
TEST_F(FileSetTest, FailedSaveLeavesThePreviousFilesInPlace) {
    WriteSample(Spec(2, 400));
    ASSERT_TRUE(Open());
    const std::string before = Snapshot();
    // The save runs in a child process, so the file-size limit and the ignored SIGXFSZ apply only
    // there. 800 records of 52 bytes exceed the 10000-byte limit, so a write fails part-way
    // instead of killing the process. The child exits 0 only if the save reported a failure with a
    // message.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{10000, 10000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const FileResult r = SaveFileSet(s, false, false);
        _exit(!r && !r.error.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report its failure";
    // After the failed save, every file must hold its old bytes. No backup may have been made and
    // no ".new~" working file may be left in the folder.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(FileExists(dir / "cast.~VX8"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".new~"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace vx
