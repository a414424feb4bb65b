// vx800 callrun as a user runs it: the register made by vx800 regdb, the
// simulated modem on a pseudo-terminal with an LX560 unit and an instrument
// behind it. The readout on disk must hold what the instrument's generator
// made.
#include <gtest/gtest.h>

#include <filesystem>

#include "modem/StationRegister.h"
#include "sim/SampleSet.h"
#include "support/DownloadedSet.h"
#include "support/RawFileSet.h"
#include "support/ScopedEnv.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// A call takes some seconds of modem guard times and instrument prompts.
constexpr double kCallDeadline = 180;

// Runs the vx800 program itself with "regdb --db <dir> add" and the given fields, so the register
// is built the way a user builds it; an ASSERT inside this void helper only returns from the
// helper, so the calling test goes on after a failed add.
void AddStation(const test::TempDir& dir, const std::vector<std::string>& fields) {
    std::vector<std::string> args = {"regdb", "--db", dir.Path(), "add"};
    args.insert(args.end(), fields.begin(), fields.end());
    const test::ProgramRun run = test::RunProgram(VX800_PATH, args);
    ASSERT_EQ(run.Status, 0) << run.Output;
}

// The temperatures and pressures of the set against the generator's casts.
void ExpectReadout(const std::string& base, const sim::SampleSpec& spec) {
    // The expected records are synthesized from the spec the caller passes, so that spec must
    // carry the same casts and records per cast as the simulator's command line, or the counts and
    // values cannot agree.
    const sim::SampleData data = sim::SynthesizeCasts(spec);
    const std::optional<test::RawFileSet> got = test::ReadRawFileSet(base);
    ASSERT_TRUE(got) << base;
    // Sizes are asserted first because the loop below indexes both lists by the same i.
    ASSERT_EQ(got->Records.size(), data.records.size());
    for (std::size_t i = 0; i < data.records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got->Records[i].MeasNo, data.records[i].MeasNo);
        // Values are compared exactly, after test::AsDumped(..., 3), and not with a tolerance;
        // pressure is compared the same way.
        EXPECT_EQ(got->Records[i].Temperature, test::AsDumped(data.records[i].Temperature, 3));
        EXPECT_EQ(got->Records[i].Pressure, test::AsDumped(data.records[i].Pressure, 3));
    }
}

// "--busy 1" makes the simulated modem answer the first dial with BUSY; the file then takes its
// number from "--next 7", and the register's next number moves on to 8.
TEST(CallRunCommandIntegration, BusyStationIsCalledAgainAndStoredUnderItsNextNumber) {
    test::TempDir dir;
    // Points XDG_CONFIG_HOME into the temporary directory, so whatever the program keeps there
    // lands in the temporary directory for this test only.
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    std::filesystem::create_directory(dir / "out");
    // The simulator is a modem on a pseudo-terminal that dials through to an LX560 unit holding
    // one cast of 20 records; the spec built below repeats these two numbers.
    test::SimProcess sim(VX800SIM_PATH, {"modem", "--pty", "--dial-to", "lx560", "--busy", "1",
                                         "--casts", "1", "--records", "20"});
    // Announced gives the device path the simulator reports for "pty"; the ASSERT guards the
    // dereference of *path in the callrun arguments.
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    // The code is given in lower case; the output shows it upper-cased and padded with '_' to four
    // characters ("h1" becomes "H1__").
    AddStation(dir, {"--code", "h1", "--name", "Fjord", "--phone", "5551234", "--next", "7"});

    // With "--retries 2" a second call follows the BUSY one, and "--retry-minutes 0" lets it
    // follow without a wait, which keeps the run inside kCallDeadline.
    const test::ProgramRun run =
        test::RunProgram(VX800_PATH,
                         {"callrun", "--db", dir.Path(), "--out", dir / "out", "--immediate",
                          "--port", *path, "--retries", "2", "--retry-minutes", "0"},
                         kCallDeadline);
    ASSERT_EQ(run.Status, 0) << run.Output;
    // The first call fails with the modem's own words (the simulator's "--busy 1").
    EXPECT_EQ(run.Output.find("H1__\tFail\tBUSY\n"), 0u) << run.Output;
    // The file name is the four-character code followed by the number padded to four with leading
    // '_': "H1__" + "___7" gives "H1_____7".
    EXPECT_NE(run.Output.find("H1__\tOK\t" + dir / "out/H1_____7.VX8\n"), std::string::npos)
        << run.Output;
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 20;
    ExpectReadout(dir / "out/H1_____7", spec);

    // The register is loaded again from disk so that the test sees the next number as stored, not
    // as held in memory; it holds one station, hence at(0).
    StationRegister reg(dir.Path());
    std::string message;
    ASSERT_TRUE(reg.Load(message)) << message;
    EXPECT_EQ(reg.Stations.at(0).NextFileNo, 8);
}

// The station's phone field holds the TCP address the simulator announced, and callrun gets no
// --port; a station with a plain phone number is refused without one (see the last test).
TEST(CallRunCommandIntegration, NetworkStationIsReadWithoutAModem) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    std::filesystem::create_directory(dir / "out");
    test::SimProcess sim(
        VX800SIM_PATH, {"instrument", "--tcp", "0", "--lx560", "--casts", "1", "--records", "10"});
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address);
    // A five-digit next number fills more than the four places of the number field, so no '_'
    // padding is left to insert.
    AddStation(dir, {"--code", "NET", "--name", "Pier", "--phone", *address, "--next", "12345"});

    const test::ProgramRun run = test::RunProgram(
        VX800_PATH,
        {"callrun", "--db", dir.Path(), "--out", dir / "out", "--immediate", "--retries", "1"},
        kCallDeadline);
    ASSERT_EQ(run.Status, 0) << run.Output;
    // Five digits: no "_" between the code and the number.
    EXPECT_EQ(run.Output, "NET_\tOK\t" + dir / "out/NET_12345.VX8\n");
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 10;
    ExpectReadout(dir / "out/NET_12345", spec);
}

// "--now" sets the clock two seconds before the 18:00 run, so the day's run starts almost at once;
// the output must also name the following day's readout.
TEST(CallRunCommandIntegration, DailyRunCallsTheStationsOfTheDay) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    std::filesystem::create_directory(dir / "out");
    test::SimProcess sim(
        VX800SIM_PATH, {"modem", "--pty", "--dial-to", "lx560", "--casts", "1", "--records", "10"});
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    // 5 January 2025 is a Sunday: DAY5 is read by its day of the month, MON
    // on Mondays only. (A call takes half a minute of the instrument's and
    // the modem's waits; the weekday rule is tried in virtual time.)
    AddStation(dir, {"--code", "DAY5", "--name", "D", "--phone", "2", "--days", "5"});
    // MON is read on Mondays only; on the Sunday run it is not called at all, so neither a "MON_"
    // line nor a file may appear.
    AddStation(dir, {"--code", "MON", "--name", "M", "--phone", "3", "--weekdays", "Mo"});

    const test::ProgramRun run = test::RunProgram(
        VX800_PATH,
        {"callrun", "--db", dir.Path(), "--out", dir / "out", "--daily", "18:00", "--now",
         "2025-01-05T17:59:58", "--days", "1", "--port", *path, "--retries", "1"},
        kCallDeadline);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("DAY5\tOK\t"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("MON_"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Next readout 2025.01.06 18:00"), std::string::npos) << run.Output;
    // DAY5 was added without --next, so its file number is 0: "DAY5" + "___0".
    EXPECT_TRUE(std::filesystem::exists(dir / "out/DAY5___0.VX8"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/MON____0.VX8"));
}

// Status 2 marks a refused command line, status 1 a missing folder or station; in every case
// nothing is read out.
TEST(CallRunCommandIntegration, BadCommandLinesAndMissingThings) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // A's phone is an address, B's a phone number; only B needs a --port, as the last case checks.
    AddStation(dir, {"--code", "A", "--name", "A", "--phone", "10.0.0.1"});
    AddStation(dir, {"--code", "B", "--name", "B", "--phone", "5551234"});
    // Each case gives a legend for the trace, the exit status wanted and a piece of text the
    // output must contain.
    struct Case {
        const char* legend;
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {"no kind of run", {"--db", dir.Path(), "--out", dir.Path()}, 2, "--immediate"},
        {"two kinds",
         {"--db", dir.Path(), "--out", dir.Path(), "--immediate", "--at", "18:00"},
         2,
         "one of"},
        {"no such hour",
         {"--db", dir.Path(), "--out", dir.Path(), "--at", "24:00"},
         2,
         "bad time 24:00"},
        {"retries 0",
         {"--db", dir.Path(), "--out", dir.Path(), "--immediate", "--retries", "0"},
         2,
         "bad option --retries"},
        {"no readout folder",
         {"--db", dir.Path(), "--out", dir / "none", "--immediate"},
         1,
         "Directory " + dir / "none" + " is not available."},
        {"unknown station",
         {"--db", dir.Path(), "--out", dir.Path(), "--immediate", "--stations", "ZZ"},
         1,
         "no station ZZ__"},
        {"a modem station needs a port",
         {"--db", dir.Path(), "--out", dir.Path(), "--immediate", "--stations", "B"},
         2,
         "--port DEVICE is needed"},
    };
    // Each case is run as its own vx800 process with no deadline argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        std::vector<std::string> args = {"callrun"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ProgramRun run = test::RunProgram(VX800_PATH, args);
        EXPECT_EQ(run.Status, c.status) << run.Output;
        // Only a part of the message is checked, so the rest of its wording may change; "24:00"
        // must be refused as a time.
        EXPECT_NE(run.Output.find(c.says), std::string::npos) << run.Output;
    }
    // Nothing was read out, nothing written.
    EXPECT_FALSE(std::filesystem::exists(dir / "A______0.VX8"));
}

}  // namespace
}  // namespace vx
