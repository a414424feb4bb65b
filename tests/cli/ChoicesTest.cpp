// Words that choose among a few on the command line are matched in any
// letter case: "--type t55" is "--type T55".
#include "cli/Choices.h"

#include <gtest/gtest.h>

#include "cli/DownloadArgs.h"
#include "cli/StationsCommand.h"
#include "stations/StationTable.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx::cli {
namespace {

// ChoiceIndex returns the position of the matching choice, or -1 when none matches; a word one
// letter shorter or longer, or an empty one, matches nothing.
TEST(Choices, WordsMatchInAnyLetterCase) {
    struct Case {
        const char* given;
        int want;
    };
    const Case cases[] = {
        {"T55", 0}, {"t55", 0}, {"qms2", 1}, {"QmS2", 1}, {"T5", -1}, {"T555", -1}, {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoiceIndex(c.given, {"T55", "QMS2"}), c.want) << c.given;
    EXPECT_TRUE(SameChoice("mmhg", "mmHg"));
    // Letter case is folded for ASCII letters only; these two non-ASCII byte sequences must stay
    // different.
    EXPECT_FALSE(SameChoice("\xC3\xA6", "\xC3\x86")) << "ASCII letters only";
}

// Every XDG directory and HOME point into the temporary directory, so the station file and any
// settings stay inside it.
TEST(Choices, AStationIsAddedWithItsChoicesInAnyCase) {
    test::TempDir dir;
    const test::ScopedEnv home("HOME", dir / "home");
    const test::ScopedEnv config("XDG_CONFIG_HOME", dir / "home/.config");
    const test::ScopedEnv data("XDG_DATA_HOME", dir / "home/.local/share");
    const test::ScopedEnv machine("XDG_CONFIG_DIRS", dir / "etc");
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::string db = dir / "VX800TCPdb.DBS";
    // Each choice is given in a case other than its stored one ("t55", "NO", "AUTO", "Yes").
    ASSERT_EQ(RunStations({"--db", db, "add", "--name", "Fjord", "--type", "t55", "--host",
                           "127.0.0.1:8080", "--folder", dir / "fjord/", "--relation", "Reference",
                           "--ftp", "NO", "--interval", "AUTO", "--active", "Yes"},
                          false),
              0);
    // The second station leaves out the optional choices and only checks that "qms2" is taken.
    ASSERT_EQ(RunStations({"--db", db, "add", "--name", "Buoy", "--type", "qms2", "--host",
                           "127.0.0.1:8081", "--folder", dir / "buoy/"},
                          false),
              0);
    const StationFileLoad loaded = LoadStationFile(db);
    ASSERT_TRUE(loaded.Error.empty()) << loaded.Error;
    ASSERT_EQ(loaded.Table.size(), 2u);
    // Table[0] is Fjord because stations keep the order in which they were added.
    const StationStoredRecord& fjord = loaded.Table[0].S;
    EXPECT_EQ(fjord.Type, StationType::T55);
    EXPECT_EQ(fjord.Relation, StationRelation::Reference);
    EXPECT_FALSE(fjord.UseFtp);
    EXPECT_EQ(fjord.Interval, kAutoInterval);
    EXPECT_TRUE(fjord.Active);
    EXPECT_EQ(loaded.Table[1].S.Type, StationType::QMS2);
    // A word that is none of the choices is still refused.
    EXPECT_EQ(RunStations({"--db", db, "edit", "Fjord", "--type", "T56"}, false), 2);
}

// The parity letter is stored in lower case, so "N" is kept as 'n', and "x" is refused.
TEST(Choices, TheParityLetterIsTakenInEitherCase) {
    std::string error;
    const auto upper =
        ParseDownloadArgs({"--port", "/dev/ttyUSB0", "--out", "CAST", "--parity", "N"}, error);
    ASSERT_TRUE(upper) << error;
    EXPECT_EQ(upper->Parity, 'n');
    EXPECT_FALSE(
        ParseDownloadArgs({"--port", "/dev/ttyUSB0", "--out", "CAST", "--parity", "x"}, error));
}

}  // namespace
}  // namespace vx::cli
