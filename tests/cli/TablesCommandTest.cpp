// vx800 tables on a generated file set.
#include "cli/TablesCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "CapturedRun.h"
#include "cli/ExportCommand.h"
#include "data/AppSettings.h"
#include "sim/SampleSet.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Runs the command with its output and errors caught, the user's settings
// looked up under a folder of the test's own.
using Outcome = test::CapturedRun;

// Fixture for the tables command. Each test gets its own temporary folder, a generated file set
// named CAST with two casts of 60 records each, and XDG_CONFIG_HOME pointed into that folder, so
// any settings written by WriteSettings are the ones the command finds.
class TablesCommandTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    // Must stay declared after dir, because members are initialised in declaration order and this
    // one uses dir's path.
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    std::string base;

    void SetUp() override {
        // The base name has no extension. Some tests pass base + ".VX8" and others base alone, and
        // both are shown to be accepted.
        base = dir / "CAST";
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 60;
        // An ASSERT in SetUp ends the test at once if the sample set cannot be written, so no test
        // runs on missing files.
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    }
    // Runs cli::RunTables in this process, returning its status together with what it wrote to
    // output and to errors.
    Outcome Tables(std::vector<std::string> args) {
        return test::RunCaptured(cli::RunTables, args);
    }

    // Writes every field of a into the settings file under the test's config folder, creating the
    // folder first. Flush is asserted so that a failed write stops the test, rather than letting
    // the command run on defaults.
    void WriteSettings(const AppSettings& a) {
        std::filesystem::create_directories(dir / "config/QXP");
        FileSettingsStore store(dir / "config/QXP/VxInstr.conf");
        WriteAllSettings(a, store);
        ASSERT_TRUE(store.Flush());
    }
};

// Splits text into lines and each line into blank-separated words. A heading such as "Sig T"
// becomes two words, and an empty line gives an empty vector. Example: "Press  Sal." gives
// {"Press", "Sal."}.
std::vector<std::vector<std::string>> Fields(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        lines.push_back(fields);
    }
    return lines;
}

TEST_F(TablesCommandTest, StandardDepthTableByDefault) {
    const Outcome r = Tables({base + ".VX8"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Fields(r.out);
    // At least the heading plus the five rows checked below.
    ASSERT_GE(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0][0], "Press");
    EXPECT_EQ(lines[0][1], "Sal.");
    // One line per standard depth from the top, in the list's order.
    const std::vector<std::string> first = {"1", "2", "3", "5", "7"};
    // lines[0] is the heading, so the k-th standard depth is on line k + 1.
    for (std::size_t k = 0; k < first.size(); ++k)
        EXPECT_EQ(lines[k + 1][0], first[k]) << r.out;
    // Columns right-aligned: every line ends at the same place unless its
    // last cell is "- " (the blank is not printed).
    std::istringstream in(r.out);
    std::string heading, row;
    std::getline(in, heading);
    while (std::getline(in, row)) {
        // A row whose last cell is blank ends in '-' and is shorter than the heading. Every other
        // row must be exactly as wide as the heading.
        if (row.back() != '-') {
            EXPECT_EQ(row.size(), heading.size()) << row;
        }
    }
}

// --teos10 appends SA, CT, sigma0 and N2 to the standard depth tables and
// leaves every other column, and the crossings table, as they were.
TEST_F(TablesCommandTest, Teos10AppendsItsColumnsToTheDepthTables) {
    // For each kind, the plain output and the --teos10 output are compared line by line.
    for (const char* kind : {"depth", "sect"}) {
        SCOPED_TRACE(kind);
        const Outcome plain = Tables({base, "--kind", kind});
        const Outcome teos = Tables({base, "--kind", kind, "--teos10"});
        ASSERT_EQ(teos.status, 0) << teos.err;
        std::istringstream a(plain.out), b(teos.out);
        std::string before, after;
        std::getline(a, before);
        std::getline(b, after);
        // The TEOS-10 heading must begin with the whole plain heading, which shows the new columns
        // are only appended and nothing before them moved.
        ASSERT_EQ(after.substr(0, before.size()), before);
        const std::string added = after.substr(before.size());
        // The SA heading takes one of two forms, depending on whether a position was available.
        EXPECT_TRUE(added.find("  SA (g/kg)  ") == 0 ||
                    added.find("  SA = SR (no position)  ") == 0)
            << added;
        // Right-aligned: each heading after the one before, the line ending in N2's.
        const std::size_t ct = added.find("  CT (°C)"), sigma = added.find("  σ0 (kg/m³)");
        ASSERT_NE(ct, std::string::npos) << added;
        ASSERT_NE(sigma, std::string::npos) << added;
        EXPECT_LT(ct, sigma) << added;
        const std::string n2 = "  N² (1/s²)";
        // The added part must end exactly with N²'s heading.
        EXPECT_EQ(added.substr(added.size() - n2.size()), n2) << added;
        int rows = 0;
        // Stops at the end of the shorter output.
        while (std::getline(a, before) && std::getline(b, after)) {
            if (before.back() == '-')
                continue;  // a level the cast does not reach
            ASSERT_EQ(after.substr(0, before.size()), before);
            const auto cells = Fields(after.substr(before.size()));
            // Fields of a single line gives one line of words. That line needs at least SA, CT and
            // sigma0, because N2 may be blank on some levels.
            ASSERT_EQ(cells.size(), 1u);
            ASSERT_GE(cells[0].size(), 3u) << "SA, CT, sigma0 and maybe N2: " << after;
            ++rows;
        }
        // More than three rows compared, so the check cannot pass on an almost empty table.
        EXPECT_GT(rows, 3);
    }
    // The temperature table ignores --teos10 entirely.
    EXPECT_EQ(Tables({base, "--kind", "temp", "--teos10"}).out,
              Tables({base, "--kind", "temp"}).out);
}

// Each case gives the arguments, the expected first word of the heading, and the first cell of the
// first data row. A null firstCell skips that check.
TEST_F(TablesCommandTest, KindsSeriesAndCast) {
    struct Case {
        std::vector<std::string> args;
        const char* firstHeading;
        const char* firstCell;
    };
    const Case cases[] = {
        {{base, "--kind", "temp"}, "Temp", nullptr},
        {{base, "--kind", "sect"}, "Press", "0.10"},
        {{base, "--kind", "depth", "--series", "2", "--upcast"}, "Press", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome r = Tables(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = Fields(r.out);
        ASSERT_GE(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[0][0], c.firstHeading);
        if (c.firstCell) {
            EXPECT_EQ(lines[1][0], c.firstCell);
        }
    }
    // With no --kind the default depth table is used, and series 2's up-cast must differ from its
    // down-cast.
    EXPECT_NE(Tables({base, "--series", "2", "--upcast"}).out, Tables({base, "--series", "2"}).out)
        << "the up-cast has values of its own";
    // The temperature table lists standard temperatures with 2 decimals.
    const auto temp = Fields(Tables({base, "--kind", "temp"}).out);
    EXPECT_NE(temp[1][0].find('.'), std::string::npos);
    // Size minus the position of the point is 3 only when exactly two digits follow it. For
    // example, "20.00" gives 5 - 2 = 3.
    EXPECT_EQ(temp[1][0].size() - temp[1][0].find('.'), 3u);
}

// Settings written before the run change the first heading to "Depth(u)" and make the levels start
// at the first stored standard depth, 4. The sect heading gains a "Gravity" word.
TEST_F(TablesCommandTest, TheUsersSettingsChooseColumnsAndLevels) {
    AppSettings a;
    a.DepthType = 1;
    a.AvgInStdDepthSect = true;
    a.StdDepths = {4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36,
                   38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68};
    WriteSettings(a);
    const auto depth = Fields(Tables({base}).out);
    ASSERT_GE(depth.size(), 3u);
    EXPECT_EQ(depth[0][0], "Depth(u)");
    EXPECT_EQ(depth[1][0], "4");
    EXPECT_EQ(depth[2][0], "6");
    const auto sect = Fields(Tables({base, "--kind", "sect"}).out);
    const auto& h = sect.at(0);
    EXPECT_NE(std::find(h.begin(), h.end(), "Gravity"), h.end());
}

// The density column of the tables and of "vx800 list" is named by the
// user's density choice, marked " *" for a file whose density comes from
// the reference salinity.
TEST_F(TablesCommandTest, TheDensityHeadingFollowsTheUsersChoice) {
    // A second file set, TD, with one cast of 40 records. The cases below expect its density
    // headings to carry the " *" mark.
    sim::SampleSpec td;
    td.casts = 1;
    td.recordsPerCast = 40;
    td.channelFlags = 0xC;
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "TD", td));
    struct Case {
        const char* legend;
        bool inSitu;
        std::string file;
        const char* heading;
    };
    // Each case: a label, the Density setting, the file to run on, and the density heading
    // expected for it.
    const Case cases[] = {
        {"in-situ density", true, base, "Density"},
        {"sigma-t", false, base, "Sig T"},
        {"in-situ, reference salinity", true, dir / "TD", "Density *"},
        {"sigma-t, reference salinity", false, dir / "TD", "Sig T *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        AppSettings a;
        a.Density = c.inSitu;
        a.ShowCalcdensity = true;
        a.AvgInStdDepthSect = true;
        // Settings are rewritten before each case's runs, so each command reads that case's
        // density choice.
        WriteSettings(a);
        const std::string heading = c.heading;
        const Outcome depth = Tables({c.file});
        ASSERT_EQ(depth.status, 0) << depth.err;
        // A column heading: two blanks before it, two or the line end after it.
        const auto hasColumn = [](const std::string& text, const std::string& h) {
            const std::string line = text.substr(0, text.find('\n'));
            const std::size_t at = line.find("  " + h);
            const std::size_t end = at + 2 + h.size();
            return at != std::string::npos &&
                   (end == line.size() || line.compare(end, 2, "  ") == 0);
        };
        EXPECT_TRUE(hasColumn(depth.out, heading)) << depth.out.substr(0, depth.out.find('\n'));
        const Outcome sect = Tables({c.file, "--kind", "sect"});
        ASSERT_EQ(sect.status, 0) << sect.err;
        EXPECT_TRUE(hasColumn(sect.out, heading));
        // The sect table also carries an averaged column, named "Av " followed by the same
        // heading.
        EXPECT_TRUE(hasColumn(sect.out, "Av " + heading))
            << sect.out.substr(0, sect.out.find('\n'));

        // The list file uses ';' between headings, so the density heading must sit whole between
        // two separators, just before Press.
        ASSERT_EQ(cli::RunList({c.file, "--out", dir / "list.txt"}, false), 0);
        EXPECT_NE(test::ReadBytes(dir / "list.txt").find(";" + heading + ";Press;"),
                  std::string::npos);
    }
}

// Each case gives the arguments, the expected status and text expected in the errors. Output must
// stay empty in every failure. Status 1 is used for a missing file or a series outside 1 to 2, and
// status 2 for usage errors.
TEST_F(TablesCommandTest, Failures) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // in the errors
    };
    const Case cases[] = {
        {{dir / "NONE.VX8"}, 1, "NONE"},
        {{base, "--series", "3"}, 1, "CAST.VX8"},
        {{base, "--series", "0"}, 1, "CAST.VX8"},
        {{base, "--series", "x"}, 2, "usage: vx800 tables"},
        {{base, "--kind", "deep"}, 2, "usage: vx800 tables"},
        {{base, "--kind"}, 2, "usage: vx800 tables"},
        {{}, 2, "usage: vx800 tables"},
        {{base, "--frobnicate"}, 2, "usage: vx800 tables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome r = Tables(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // --help succeeds and prints the usage on the output, not on the errors.
    const Outcome help = Tables({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--kind depth|temp|sect"), std::string::npos);
}

}  // namespace
}  // namespace vx
