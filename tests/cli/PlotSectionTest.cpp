// vx800 plot --kind section on generated file sets, drawn without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "CapturedRun.h"
#include "cli/PlotCommand.h"
#include "support/CastGenerator.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using Outcome = test::CapturedRun;

class PlotSectionTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // The offscreen platform lets Qt draw and save images with no display attached.
    test::ScopedEnv platform{"QT_QPA_PLATFORM", "offscreen"};

    // A line of two casts in one set and one in another; the second set's
    // second series has no position.
    void SetUp() override {
        std::vector<test::GeneratedCast> casts;
        // Three casts with different bottom depths, 40, 30 and 50, so the section's outline varies
        // from station to station.
        for (const double bottom : {40.0, 30.0, 50.0}) {
            test::CastRecipe r;
            r.Bottom = bottom;
            r.LoopAt = 0;
            casts.push_back(test::GenerateCast(r));
        }
        ASSERT_TRUE(
            test::WriteCastsAt(dir / "EAST", {casts[0], casts[1]}, {{58.0, 10.0}, {58.05, 10.1}}));
        ASSERT_TRUE(
            test::WriteCastsAt(dir / "WEST", {casts[2], casts[0]}, {{58.1, 10.2}, {0, 0, false}}));
    }
    Outcome Plot(std::vector<std::string> args) { return test::RunCaptured(cli::RunPlot, args); }
};

TEST_F(PlotSectionTest, WritesThePictureAtTheSizeAsked) {
    const std::string png = dir / "line.png";
    // Series are named FILE:SERIES, with or without the .VX8 extension, and may come from
    // different file sets; the three make one line of stations.
    const Outcome r =
        Plot({"--kind", "section", "--series", dir / "EAST:1", "--series", dir / "EAST.VX8:2",
              "--series", dir / "WEST:1", "--channel", "sal", "--levels", "34,34.5,35,35.5",
              "--colours", "grey", "--size", "720x450", "--out", png});
    ASSERT_EQ(r.status, 0) << r.err;
    // On success, the only thing printed to standard output is the written path.
    EXPECT_EQ(r.out, png + " written\n");
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(720, 450));
}

TEST_F(PlotSectionTest, PositionlessSeriesAreRefusedByName) {
    // WEST series 2 is the one written without a position.
    const Outcome r = Plot({"--kind", "section", "--series", dir / "EAST:1", "--series",
                            dir / "WEST:2", "--out", dir / "x.png"});
    EXPECT_EQ(r.status, 1);
    // The refusal names the file with its extension and the series number, so the user can tell
    // which cast lacks a position.
    EXPECT_NE(r.err.find("WEST.VX8 series 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("position"), std::string::npos) << r.err;
}

TEST_F(PlotSectionTest, UsageErrors) {
    const std::string a = dir / "EAST:1", b = dir / "EAST:2", out = dir / "x.png";
    // In order: one series, no --out, a series with no ":N", descending levels, an unknown colour
    // scheme, the sa-ct channel, a zero bin, a file set given with --kind section, and --levels
    // with the ts kind.
    const std::vector<std::vector<std::string>> bad = {
        {"--kind", "section", "--series", a, "--out", out},   // one cast is no section
        {"--kind", "section", "--series", a, "--series", b},  // no --out
        {"--kind", "section", "--series", a, "--series", dir / "EAST", "--out", out},
        {"--kind", "section", "--series", a, "--series", b, "--levels", "3,2", "--out", out},
        {"--kind", "section", "--series", a, "--series", b, "--colours", "rainbow", "--out", out},
        {"--kind", "section", "--series", a, "--series", b, "--channel", "sa-ct", "--out", out},
        {"--kind", "section", "--series", a, "--series", b, "--bin", "0", "--out", out},
        {dir / "EAST", "--kind", "section", "--series", a, "--series", b, "--out", out},
        {dir / "EAST", "--kind", "ts", "--levels", "1", "--out", out},
    };
    // Each of these is a usage error and exits with 2, unlike data refusals, which exit with 1.
    for (const auto& args : bad)
        EXPECT_EQ(Plot(args).status, 2) << args[3] << " " << args.back();
}

TEST_F(PlotSectionTest, HelpNamesTheSection) {
    const Outcome r = Plot({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--kind section --series FILE:SERIES"), std::string::npos);
}

}  // namespace
}  // namespace vx
