// vx800 despike on a generated file set.
#include "cli/DespikeCommand.h"

#include <gtest/gtest.h>

#include "data/FileSet.h"
#include "sim/SampleSet.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Opened loads the set at base into its own Session; EXPECT_TRUE only reports a failed open, so
// the object is still built; operator[] counts from 0.
struct Opened {
    explicit Opened(const std::string& base) {
        s.Store.FileBase = base;
        EXPECT_TRUE(OpenFileSet(s));
    }
    const MeasRecord& operator[](int i) const { return s.Store.RecordAt(i); }
    Session s;
};

TEST(Despike, TheNamedChannelsOfTheRangeBecomeAStraightLine) {
    test::TempDir dir;
    const std::string base = dir.Path() + "/CAST";
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 40;
    ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    const Opened before(base);

    // "--from 10 --to 12" names measurement numbers; with numbers starting at 1 these are records
    // 9 to 11.
    EXPECT_EQ(
        cli::RunDespike({base + ".VX8", "--from", "10", "--to", "12", "--channels", "temp"}, false),
        0);
    const Opened after(base);
    // Measurement numbers start at 1: records 8 and 12 are the anchors.
    const double t9 = before[8].Temperature, t13 = before[12].Temperature;
    // The replaced records lie on the line between the anchors: with t9 = 10 and t13 = 14, records
    // 9, 10 and 11 become 11, 12 and 13.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(after[8 + k].Temperature, t9 + (t13 - t9) * k / 4.0, 1e-12);
        EXPECT_EQ(after[8 + k].Pressure, before[8 + k].Pressure);  // not named: unchanged
        EXPECT_EQ(after[8 + k].Salinity, before[8 + k].Salinity);
    }
    // The records next to the range must keep their values.
    EXPECT_EQ(after[7].Temperature, before[7].Temperature);
    EXPECT_EQ(after[13].Temperature, before[13].Temperature);
}

// Every refused run is followed by a fresh open of the set, and all 20 temperatures must still
// equal the ones read before.
TEST(Despike, BadInputChangesNothing) {
    test::TempDir dir;
    const std::string base = dir.Path() + "/CAST";
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 20;
    ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // A reversed range or a missing set gives status 1; a missing or unknown channel, or
    // --position given with --all, gives 2.
    const Case cases[] = {
        {{base, "--from", "12", "--to", "10", "--all"}, 1},                // reversed range
        {{dir.Path() + "/NONE", "--from", "1", "--to", "2", "--all"}, 1},  // no such set
        {{base, "--from", "1", "--to", "2"}, 2},                           // no channels
        {{base, "--from", "1", "--to", "2", "--channels", "foo"}, 2},      // unknown channel
        {{base, "--from", "1", "--to", "2", "--all", "--position"}, 2},
    };
    const Opened before(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(cli::RunDespike(c.args, false), c.status);
        const Opened after(base);
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(after[i].Temperature, before[i].Temperature);
    }
}

}  // namespace
}  // namespace vx
