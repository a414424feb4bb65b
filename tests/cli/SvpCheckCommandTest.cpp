// vx800 svp checking and thinning a profile before it writes it: a cast
// generated here with a sound velocity known at every depth, and the hand
// cast of support/ProfileCast. Expected rows and counts come from the
// generator and from the receivers' documented limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/ProfileCast.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// 2000 samples every 0.5 m from 1 m (exact at one decimal); a thermocline
// over a sound channel.
double GeneratedVelocity(double z) {
    return 1480.0 + 20.0 * std::exp(-z / 100.0) + 0.017 * z + 0.05 * std::sin(z);
}

class SvpCheckCommandTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string cast, generated;

    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        cast = dir / "CAST";
        ASSERT_TRUE(test::WriteProfileCast(cast, 0x1F, false));  // no position
        generated = dir / "GEN";
        std::vector<test::CastRow> rows;
        for (int k = 0; k < 2000; ++k) {
            const double z = 1.0 + 0.5 * k;
            rows.push_back({z, 10.0, 35.0, 40.0, GeneratedVelocity(z)});
        }
        ASSERT_TRUE(test::WriteCastRows(generated, rows));
    }
    test::ProgramRun Svp(const std::string& file, std::vector<std::string> extra) {
        std::vector<std::string> args{"svp", file, "--out", dir / "out"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::RunProgram(VX800_PATH, std::move(args));
    }
    bool Written() const { return std::filesystem::exists(dir / "out"); }
};

// (depth, velocity) rows of an ASVP file after its header, which must count them.
std::vector<std::pair<double, double>> AsvpRows(const std::string& text) {
    std::istringstream in(text);
    std::string header, line;
    std::getline(in, header);
    std::vector<std::pair<double, double>> rows;
    while (std::getline(in, line)) {
        std::istringstream r(line);
        double d = 0, v = 0;
        r >> d >> v;
        rows.emplace_back(d, v);
    }
    EXPECT_NE(header.find(" P " + std::to_string(rows.size()) + " )"), std::string::npos) << header;
    return rows;
}

TEST_F(SvpCheckCommandTest, CheckOnlyListsTheChecksAndFailsWithoutAPosition) {
    const test::ProgramRun r = Svp(cast + ".VX8", {"--format", "2", "--check-only"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Output.find("passed Depths increase\n"), std::string::npos) << r.Output;
    // A check that passed with a remark keeps it apart from its name.
    EXPECT_NE(r.Output.find("passed Time: the instrument's clock, taken as UTC\n"),
              std::string::npos)
        << r.Output;
    EXPECT_NE(r.Output.find("FAILED Position: the series has none, there is no GPS fix and "
                            "none was given\n"),
              std::string::npos)
        << r.Output;
    EXPECT_FALSE(Written());
    // A format without a position passes; a position given passes the ASVP.
    EXPECT_EQ(Svp(cast + ".VX8", {"--format", "4", "--check-only"}).Status, 0);
    EXPECT_EQ(
        Svp(cast + ".VX8", {"--format", "2", "--check-only", "--asvp-lat", "1", "--asvp-lon", "2"})
            .Status,
        0);
    EXPECT_FALSE(Written());
}

TEST_F(SvpCheckCommandTest, AFailedCheckWritesNothingAndNamesTheRow) {
    // The hand cast's down-cast velocities: 1490.123, 1489.456, 1485.04, 1481.26.
    const test::ProgramRun r = Svp(cast + ".VX8", {"--format", "4", "--sv-range", "1485", "1600"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Output.find("vx800 svp: Sound velocity plausible: row 4: sound velocity "
                            "1481.26 m/s is outside 1485 to 1600 m/s\n"),
              std::string::npos)
        << r.Output;
    EXPECT_FALSE(Written());
    // A whole cast over the receiver's 1000 points, unthinned.
    const test::ProgramRun big = Svp(generated + ".VX8", {"--format", "2"});
    EXPECT_EQ(big.Status, 1);
    EXPECT_NE(big.Output.find("Points: 2000 rows; the receiver takes at most 1000"),
              std::string::npos)
        << big.Output;
    EXPECT_FALSE(Written());
}

TEST_F(SvpCheckCommandTest, ThinReportsWhatItKeptAndWritesIt) {
    const test::ProgramRun r = Svp(generated + ".VX8", {"--format", "2", "--thin"});
    ASSERT_EQ(r.Status, 0) << r.Output;
    unsigned kept = 0, all = 0;
    double deviation = -1;
    ASSERT_EQ(std::sscanf(r.Output.c_str(), "%u of %u points kept, largest deviation %lf m/s",
                          &kept, &all, &deviation),
              3)
        << r.Output;
    EXPECT_EQ(all, 2000u);
    EXPECT_LE(deviation, 0.2);
    const std::vector<std::pair<double, double>> rows = AsvpRows(test::ReadBytes(dir / "out"));
    EXPECT_EQ(rows.size(), kept);
    EXPECT_LE(kept, 1000u);
    EXPECT_EQ(rows.front().first, 1.0);
    EXPECT_EQ(rows.back().first, 1000.5);
    for (const auto& [d, v] : rows)  // each row one of the generator's, as written
        EXPECT_NEAR(v, GeneratedVelocity(d), 0.006) << d;

    // A wider tolerance keeps fewer; a limit the thinned profile is over refuses it.
    const test::ProgramRun wide =
        Svp(generated + ".VX8", {"--format", "2", "--thin", "--tolerance", "1"});
    ASSERT_EQ(wide.Status, 0) << wide.Output;
    EXPECT_LT(AsvpRows(test::ReadBytes(dir / "out")).size(), kept);
    std::filesystem::remove(dir / "out");
    const test::ProgramRun few =
        Svp(generated + ".VX8", {"--format", "2", "--thin", "--max-points", "3"});
    EXPECT_EQ(few.Status, 1);
    EXPECT_NE(few.Output.find("the receiver takes at most 3: thin the profile"), std::string::npos)
        << few.Output;
    EXPECT_FALSE(Written());
}

// The hand cast starts at 08:30:00 by the instrument's clock, one record
// every 2 s: nine hours east of UTC is 23:30 the day before.
TEST_F(SvpCheckCommandTest, TimesTakenBackToUtc) {
    ASSERT_EQ(Svp(cast + ".VX8", {"--format", "4", "--utc-offset", "+9"}).Status, 0);
    const std::string usr = test::ReadBytes(dir / "out");
    EXPECT_NE(usr.find("DATE:2026.05.13 TIME:23:30 "), std::string::npos) << usr;
    ASSERT_EQ(Svp(cast + ".VX8", {"--format", "5", "--utc-offset", "-03:30"}).Status, 0);
    const std::string tide = test::ReadBytes(dir / "out");
    EXPECT_EQ(tide.substr(tide.find("\r\n") + 2, 36), "202605141200 1.20\r\n202605141200 2.50")
        << tide;
    // Without it, the clock as recorded.
    ASSERT_EQ(Svp(cast + ".VX8", {"--format", "4"}).Status, 0);
    EXPECT_NE(test::ReadBytes(dir / "out").find("DATE:2026.05.14 TIME:08:30 "), std::string::npos);
}

// The same cast recorded by a clock that kept UTC (time-zone marker 0): the
// offset does not apply, and the check says why.
TEST_F(SvpCheckCommandTest, ASeriesRecordedInUtcIsNotShifted) {
    const std::string gmt = dir / "GMT";
    ASSERT_TRUE(test::WriteProfileCast(gmt, 0x1F, false, false, 0));
    ASSERT_EQ(Svp(gmt + ".VX8", {"--format", "4", "--utc-offset", "+2"}).Status, 0);
    const std::string usr = test::ReadBytes(dir / "out");
    EXPECT_NE(usr.find("DATE:2026.05.14 TIME:08:30 "), std::string::npos) << usr;
    ASSERT_EQ(Svp(gmt + ".VX8", {"--format", "5", "--utc-offset", "+2"}).Status, 0);
    const std::string tide = test::ReadBytes(dir / "out");
    EXPECT_EQ(tide.substr(tide.find("\r\n") + 2, 36), "202605140830 1.20\r\n202605140830 2.50")
        << tide;
    const test::ProgramRun check =
        Svp(gmt + ".VX8", {"--format", "4", "--utc-offset", "+2", "--check-only"});
    EXPECT_NE(check.Output.find("passed Time: recorded in UTC\n"), std::string::npos)
        << check.Output;
    // A clock that kept local time names the offset it was taken back by.
    const test::ProgramRun local =
        Svp(cast + ".VX8", {"--format", "4", "--utc-offset", "+2", "--check-only"});
    EXPECT_NE(local.Output.find("passed Time: taken back to UTC from the instrument's clock "
                                "(UTC+02:00)\n"),
              std::string::npos)
        << local.Output;
}

TEST_F(SvpCheckCommandTest, UsageErrors) {
    for (const auto& [args, why] : std::vector<std::pair<std::vector<std::string>, const char*>>{
             {{"--format", "2", "--tolerance", "0"}, "--tolerance needs a number"},
             {{"--format", "2", "--max-points", "1"}, "--max-points needs a number"},
             {{"--format", "2", "--sv-range", "1600", "1400"}, "--sv-range needs two numbers"},
             {{"--format", "2", "--utc-offset", "15"}, "--utc-offset wants hours"}}) {
        const test::ProgramRun r = Svp(cast + ".VX8", args);
        EXPECT_EQ(r.Status, 2) << why;
        EXPECT_NE(r.Output.find(why), std::string::npos) << r.Output;
    }
}

}  // namespace
}  // namespace vx
