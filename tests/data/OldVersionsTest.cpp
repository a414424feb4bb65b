/*
 * Writes file sets in each older format, opens them and checks the conversion to the current type
 * 12. Configuration codes of versions up to 6 become channel flags and model indices, values of
 * absent channels come back as missing, and salinity or conductivity is derived from the other.
 * Opening an older set rewrites it as current and keeps a "~" backup of the old main file. Series
 * lines are widened to the current size, with defaults for fields the old line lacked. Separate
 * suites cover every configuration code and each optional-sensor kind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/FileNames.h"
#include "data/FileSet.h"
#include "equations/Pss78.h"
#include "support/OldVersions.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

struct VersionCase {
    int type;
    int32_t channels;  // configuration code up to version 6, flags after
    // The channel flags the open must put in the header.
    int32_t wantFlags;
    // The model index the open must set; versions 8 and later keep the written index 5, older ones
    // get an index from their code or 0.
    uint8_t wantModel;
    const char* legend;
};

// Versions 1 to 6 are written with configuration codes, 7 and later with flags that pass through
// unchanged; version 1's written code 7 must still give code 1's flags, 0xD.
const VersionCase kCases[] = {
    {1, 7, 0xD, 0, "version 1 is always code 1 (S T P)"},
    {2, 6, 0xD | 0x10 | 0x20, 0, "code 6: S, sound velocity, oxygen"},
    {2, 18, 0xE | 0x10 | 0x20 | 0x40, 0, "code 18: C, sound velocity, oxygen, optional"},
    {3, 5, 0xD | 0x20, 0, "code 5: S and oxygen"},
    {4, 13, 0xE | 0x40, 0, "code 13: C and optional"},
    {5, 20, 0xC | 0x20 | 0x40, 2, "code 20: oxygen and optional, no S or C"},
    {6, 9, 0xC, 1, "code 9: temperature and pressure only"},
    {7, 0xF | 0x20 | 0x80, 0xF | 0x20 | 0x80, 0, "flags from version 7 on"},
    {8, 0xE | 0x10, 0xE | 0x10, 5, "version 8 keeps its model"},
    {9, 0xC | 0x100, 0xC | 0x100, 5, "fluorescence"},
    {10, 0xD | 0x20, 0xD | 0x20, 5, ""},
    {11, 0xD | 0x10, 0xD | 0x10, 5, "binary64 records"},
    {12, 0xF | 0x20 | 0x80, 0xF | 0x20 | 0x80, 5, "current version"},
};

// Lets gtest print a case by its version and legend in failure messages.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "version " << c.type << ": " << c.legend;
}

class OldVersionsTest : public ::testing::TestWithParam<VersionCase> {
  protected:
    test::TempDir dir;
    std::string base = dir / "old";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.5};
    Session s{prompter, trace, clock};
};

TEST_P(OldVersionsTest, OpensWithTheValuesOfTheOldFile) {
    const VersionCase& c = GetParam();
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 30;
    spec.modelIndex = 5;
    // Values in every field, also where the old file's configuration claims
    // no channel: those must come out as missing.
    spec.channelFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x200;
    const sim::SampleData data = sim::SynthesizeCasts(spec);
    test::WriteVersionedFileSet(base, c.type, data, c.channels, true);
    const std::string oldMain = test::ReadBytes(base + ".VX8");
    int selections = 0;
    // Counts calls to the series-selection view instead of showing it; the expectation below
    // allows a call only for versions 1 and 2.
    s.ShowSeriesSelection = [&](Session&) { ++selections; };

    s.Store.FileBase = base;
    const FileResult r = OpenFileSet(s);
    ASSERT_TRUE(r) << r.error;
    const MeasStore& st = s.Store;
    ASSERT_TRUE(st.Loaded);
    ASSERT_EQ(st.Count(), 60);
    EXPECT_EQ(st.Header.FileType, 12);
    // FirstFileType records the old version a set was converted from; a set already at type 12
    // stores 0 there.
    EXPECT_EQ(st.Header.FirstFileType, c.type == 12 ? 0 : c.type);  // as stored when current
    EXPECT_EQ(st.Header.ChannelFlags, c.wantFlags);
    EXPECT_EQ(st.Header.ModelIndex, c.wantModel);
    EXPECT_EQ(st.Header.InstrumentNo, 1234);
    EXPECT_EQ(selections, c.type <= 2 ? 1 : 0);
    EXPECT_TRUE(prompter.said.empty());

    // A converted set opened again must read as version 12 and make no second backup such as
    // "~VX8~1".
    if (c.type < 12) {
        EXPECT_EQ(test::ReadBytes(dir / "old.~VX8"), oldMain) << "backup keeps the old records";
        // What is on disk now opens as the current version without conversion.
        Session again;
        again.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(again));
        EXPECT_EQ(again.Store.Header.FileType, 12);
        EXPECT_FALSE(FileExists(dir / "old.~VX8~1"));
    }

    // Versions 3 to 10 store single-precision reals, so their values compare within 1e-4, the
    // others within 1e-9. Pressure and sound velocity hold larger numbers and get 100 and 1000
    // times that tolerance.
    const bool f32 = c.type >= 3 && c.type <= 10;
    const double tolerance = f32 ? 1e-4 : 1e-9;
    const ChannelPresence has = PresenceFromFlags(c.wantFlags);
    for (int i : {0, 17, 30, 59}) {
        const MeasRecord& want = data.records[i];
        const MeasRecord& got = st.RecordAt(i);
        EXPECT_EQ(got.MeasNo, want.MeasNo);
        EXPECT_EQ(got.Interval, want.Interval);
        EXPECT_EQ(got.Date, want.Date);
        EXPECT_NEAR(got.Temperature, want.Temperature, tolerance);
        EXPECT_NEAR(got.Pressure, want.Pressure, tolerance * 100);
        if (has.HasSoundVel) {
            EXPECT_NEAR(got.SoundVel, want.SoundVel, tolerance * 1000);
        } else {
            EXPECT_EQ(got.SoundVel, kMissing) << "version 1 stores 0, the others a made-up value";
        }
        // Where salinity is stored, conductivity is recomputed from it with the PSS-78 equations,
        // and the other way round; with neither, salinity is missing.
        if (has.HasSalinity) {
            EXPECT_NEAR(got.Salinity, want.Salinity, tolerance);
            EXPECT_NEAR(got.Conductivity,
                        ConductivityFromSalinity(got.Salinity, got.Temperature, got.Pressure),
                        1e-9);
        } else if (has.HasConductivity) {
            EXPECT_NEAR(got.Conductivity, want.Conductivity, tolerance);
            EXPECT_NEAR(got.Salinity,
                        SalinityFromConductivity(got.Conductivity, got.Temperature, got.Pressure),
                        1e-9);
        } else {
            EXPECT_EQ(got.Salinity, kMissing);
        }
        if (has.HasOxygen) {
            EXPECT_EQ(st.Oxygen(i), data.oxygen[i]);
        }
        if (has.HasOptionalFile) {
            // The first optional value is kept when either optional-1 flag is set, the second only
            // from version 7 on; absent ones read as -999.
            const bool opt1 = has.HasOptional1 || has.HasOptional1Typed;
            EXPECT_EQ(s.Optional.RawPair(i)[0], opt1 ? data.optional[i][0] : -999.0f);
            EXPECT_EQ(s.Optional.RawPair(i)[1],
                      c.type > 6 && has.HasOptional2 ? data.optional[i][1] : -999.0f);
        }
        EXPECT_EQ(st.PositionAt(i).Lat, data.positions[i].Lat);
    }

    ASSERT_EQ(st.RefCount, 2);
    const RefLine& l = st.Ref(2);
    EXPECT_EQ(l.RecordPos, 31);
    EXPECT_EQ(l.StartMeasNo, data.series[1].StartMeasNo);
    EXPECT_EQ(l.Start, data.series[1].Start);
    // A series-line field is kept only if the old line was long enough to hold it: air pressure
    // needs 20 bytes, start latitude 36 and the time zone 56; shorter lines give 760, kMissing and
    // -999.
    const int lineSize = RefLineSizeOf(c.type);
    EXPECT_EQ(l.AirPressure, lineSize >= 20 ? data.series[1].AirPressure : 760.0f);
    EXPECT_EQ(l.StartLat, lineSize >= 36 ? data.series[1].StartLat : kMissing);
    EXPECT_EQ(l.TimeZone, lineSize >= 56 ? data.series[1].TimeZone : -999);
    // The series file is rewritten with lines of the current size, and the optional file holds 8
    // bytes for each of the 60 records.
    EXPECT_EQ(FileSizeOf(base + ".RF2"), 2u * kRefLineSize);
    if (has.HasOptionalFile) {
        EXPECT_EQ(FileSizeOf(base + ".OP2"), 60u * 8);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, OldVersionsTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) {
                             return "v" + std::to_string(p.param.type) + "_" +
                                    std::to_string(p.index);
                         });

TEST(OldVersions, Version1RecordsGetTimesFromTheirSeriesStart) {
    test::TempDir dir;
    const std::string base = dir / "v1";
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 10;
    sim::SampleData data = sim::SynthesizeCasts(spec);
    const sim::SampleData original = data;
    // Blanks the dates of every record that is not a series start, which is how version 1 files
    // store them.
    for (MeasRecord& r : data.records)
        if (r.Interval == 0)
            r.Date = {};  // only series starts carry a time
    test::WriteVersionedFileSet(base, 1, data, 1, false);
    Session s;
    s.Store.FileBase = base;
    // Version 1 records get their dates back from their series start, equal to the synthesized
    // dates.
    ASSERT_TRUE(OpenFileSet(s));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(s.Store.RecordAt(i).Date, original.records[i].Date) << i;

    // Version 2 keeps the times its records hold.
    test::WriteVersionedFileSet(dir / "v2", 2, data, 2, false);
    s.Store.FileBase = dir / "v2";
    ASSERT_TRUE(OpenFileSet(s));
    // Record 3 is not a series start, so its blank date stays blank in version 2.
    EXPECT_EQ(s.Store.RecordAt(3).Date, DateBytes{});
}

TEST(OldVersions, WideningKeepsEverySeriesLineOnDisk) {
    test::TempDir dir;
    const std::string base = dir / "v9";
    sim::SampleSpec spec;
    spec.casts = 1002;
    spec.recordsPerCast = 2;
    spec.positions = false;
    test::WriteVersionedFileSet(base, 9, sim::SynthesizeCasts(spec), 0xD, false);
    Session s;
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    // The in-memory table stops at 1000 series, but the rewritten series file keeps all 1002 lines
    // at the current size, and the backup keeps all 1002 old 64-byte lines.
    EXPECT_EQ(s.Store.RefCount, 1000);  // the table holds 1000
    EXPECT_EQ(FileSizeOf(base + ".RF2"), 1002u * kRefLineSize);
    EXPECT_EQ(FileSizeOf(dir / "v9.~RF2"), 1002u * 64);
}

TEST(OldVersions, MissingOldMainFileFailsWithoutTouchingAnything) {
    test::TempDir dir;
    Session s;
    s.Store.FileBase = dir / "none";
    const FileResult r = OpenFileSet(s);
    EXPECT_FALSE(r);
    // The error must name the main file that is missing.
    EXPECT_NE(r.error.find("none.VX8"), std::string::npos);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Every configuration code of versions 1..6, written as version 2 (6-byte
// reals) and version 4 (f32), and the flags each must become.
struct CodeCase {
    int code;
    int32_t flags;
    uint8_t model;
};

// Codes 1 to 20 with the flags and model index each must become; codes 9, 10, 19 and 20 set a
// model index of 1 or 2, all others 0.
const CodeCase kCodes[] = {
    {1, 0xD, 0},   {2, 0x1D, 0},  {3, 0xE, 0},   {4, 0x1E, 0},  {5, 0x2D, 0},
    {6, 0x3D, 0},  {7, 0x2E, 0},  {8, 0x3E, 0},  {9, 0xC, 1},   {10, 0x2C, 2},
    {11, 0x4D, 0}, {12, 0x5D, 0}, {13, 0x4E, 0}, {14, 0x5E, 0}, {15, 0x6D, 0},
    {16, 0x7D, 0}, {17, 0x6E, 0}, {18, 0x7E, 0}, {19, 0x4C, 2}, {20, 0x6C, 2},
};

// Each code runs against versions 2 and 4, giving 40 cases.
class ConfigCodeTest : public ::testing::TestWithParam<std::tuple<int, CodeCase>> {};

TEST_P(ConfigCodeTest, BecomesChannelFlagsAndKeepsItsValues) {
    const auto [type, c] = GetParam();
    test::TempDir dir;
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 8;
    const sim::SampleData data = sim::SynthesizeCasts(spec);
    test::WriteVersionedFileSet(dir / "c", type, data, c.code, false);
    Session s;
    s.Store.FileBase = dir / "c";
    ASSERT_TRUE(OpenFileSet(s));
    EXPECT_EQ(s.Store.Header.ChannelFlags, c.flags);
    EXPECT_EQ(s.Store.Header.ModelIndex, c.model);
    // Converted headers carry no header options.
    EXPECT_EQ(s.Store.Header.HeaderOptions, 0);
    const ChannelPresence has = PresenceFromFlags(c.flags);
    const MeasRecord& got = s.Store.RecordAt(5);
    // Version 2 stores 6-byte reals and compares tightly; version 4 stores single precision.
    const double tolerance = type <= 2 ? 1e-9 : 1e-4;
    if (has.HasSalinity) {
        EXPECT_NEAR(got.Salinity, data.records[5].Salinity, tolerance);
    }
    if (has.HasConductivity) {
        EXPECT_NEAR(got.Conductivity, data.records[5].Conductivity, tolerance);
    }
    if (!has.HasSalOrCond) {
        EXPECT_EQ(got.Salinity, kMissing);
    }
    if (has.HasOxygen) {
        EXPECT_EQ(s.Store.Oxygen(5), data.oxygen[5]);
    }
    if (has.HasOptionalFile) {
        EXPECT_EQ(s.Optional.RawPair(5)[0], data.optional[5][0]);
    }
}

INSTANTIATE_TEST_SUITE_P(AllCodes, ConfigCodeTest,
                         ::testing::Combine(::testing::Values(2, 4), ::testing::ValuesIn(kCodes)),
                         [](const auto& p) {
                             return "v" + std::to_string(std::get<0>(p.param)) + "_code" +
                                    std::to_string(std::get<1>(p.param).code);
                         });

// Each optional-sensor kind of the current version survives a save and an
// open with its companion values.
class SensorKindTest : public ::testing::TestWithParam<int32_t> {};

// Each parameter is one optional-sensor kind added to 0xF; the flags must come back unchanged
// after the save and open.
TEST_P(SensorKindTest, RoundTripsThroughTheFileSet) {
    test::TempDir dir;
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 6;
    spec.channelFlags = 0xF | GetParam();
    const sim::SampleData data = sim::SynthesizeCasts(spec);
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "k", spec));
    Session s;
    s.Store.FileBase = dir / "k";
    ASSERT_TRUE(OpenFileSet(s));
    EXPECT_EQ(s.Store.Header.ChannelFlags, spec.channelFlags);
    // Every kind makes an optional file except 0x800, 0x10 and 0x20; where one exists, the raw
    // pair of record 4 must round-trip exactly.
    EXPECT_TRUE(s.Store.Flags().HasOptionalFile || GetParam() == 0x800 || GetParam() == 0x10 ||
                GetParam() == 0x20);
    if (s.Store.Flags().HasOptionalFile) {
        EXPECT_EQ(s.Optional.RawPair(4), data.optional[4]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SensorKindTest,
                         ::testing::Values(0x10, 0x20, 0x40, 0x80, 0x100, 0x200 | 0x80,
                                           0x400 | 0x100, 0x800, 0x1000, 0x2000 | 0x1000, 0x4000,
                                           0x4000 | 0x10000, 0x8000 | 0x4000,
                                           0x8000 | 0x20000 | 0x4000 | 0x10000));

}  // namespace
}  // namespace vx
