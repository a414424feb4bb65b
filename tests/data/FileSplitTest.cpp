// The split of a set at a series start: each part holds exactly the right
// byte ranges of the input's files and the series lines of its series, the
// refusals change nothing, and an older set of an output's name is replaced
// whole.
#include "data/FileSplit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/SetCommit.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Reads a whole file as bytes; a file that cannot be read comes back as the "<missing>" marker, so
// an absent part shows up in a failed comparison.
std::string Bytes(const std::string& path) {
    return ReadFileBytes(path).value_or("<missing>");
}

// Each test gets a fresh temporary folder with the input base "cast" and the output bases "one"
// and "two". Its session has a fixed clock and a prompter that records every message as
// "error:..." text in prompter.said.
class FileSplitTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string in = dir / "cast";
    std::string first = dir / "one";
    std::string last = dir / "two";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};

    // Three casts of `records` measurements with oxygen, an optional
    // channel, positions and an options file.
    void MakeInput(int casts, int records) {
        sim::SampleSpec spec;
        spec.casts = casts;
        spec.recordsPerCast = records;
        ASSERT_TRUE(sim::WriteSampleFileSet(in, spec));
        ASSERT_TRUE(WriteFileAtomically(in + ".INI", "[Optional]\r\nHeading=Haze\r\n"));
        Open(in);
    }
    // Sets the base and opens the set. The split closes the open set and clears FileBase, so every
    // reopening of the input or a part must go through here.
    void Open(const std::string& base) {
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        ASSERT_TRUE(s.Store.Loaded);
    }
    // Splits the input at the series number given as text: records before that series go to "one"
    // and the rest to "two".
    SplitResult Split(const std::string& at) { return SplitFileSet(s, {in, first, last, at}); }
};

TEST_F(FileSplitTest, EachPartHoldsTheByteRangesOfItsSeries) {
    MakeInput(3, 40);
    const int p = s.Store.Ref(2).RecordPos;  // 1-based: series 2 starts at record p - 1
    ASSERT_EQ(p, 41);
    // Snapshots of the input's bytes; the split must copy exact ranges of them.
    const std::string main = Bytes(in + ".VX8"), oxygen = Bytes(in + ".OX2");
    const std::string optional = Bytes(in + ".OP2"), positions = Bytes(in + ".GP2");
    // What the user typed for the second series: air pressure, positions,
    // reference salinity, chart datum and the time-zone marker.
    RefLine typed = s.Store.Ref(2);
    typed.AirPressure = 757.99f;
    typed.StartLat = 59.5;
    typed.StartLon = 10.25;
    typed.EndLat = 59.75;
    typed.EndLon = 10.5;
    typed.RefSalinity = 34.2;
    typed.ChartDatum = 1.25;
    typed.TimeZone = 0;
    s.Store.Ref(2) = typed;
    // The series file is written before the split, so the typed values can only reach the second
    // part through that file.
    ASSERT_TRUE(WriteRefFile(s, in));
    const RefLine firstSeries = s.Store.Ref(1), thirdSeries = s.Store.Ref(3);
    const std::string rf2 = Bytes(in + ".RF2");

    const SplitResult r = Split("2");

    ASSERT_TRUE(r.Result) << r.Result.error;
    EXPECT_EQ(r.FirstCount, 40);
    EXPECT_EQ(r.LastCount, 80);
    // The main file is a 52-byte header followed by 52-byte records. cut = 52 + 40 * 52 = 2132
    // ends series 1, and the last part repeats the header before the bytes from 2132 on. The
    // companion files have no header and split after 40 records: 160 bytes of oxygen, 320 optional
    // and 640 of positions.
    const std::size_t cut = 52 + 40 * 52;
    EXPECT_EQ(Bytes(first + ".VX8"), main.substr(0, cut));
    EXPECT_EQ(Bytes(last + ".VX8"), main.substr(0, 52) + main.substr(cut));
    EXPECT_EQ(Bytes(first + ".OX2"), oxygen.substr(0, 40 * 4));
    EXPECT_EQ(Bytes(last + ".OX2"), oxygen.substr(40 * 4));
    EXPECT_EQ(Bytes(first + ".OP2"), optional.substr(0, 40 * 8));
    EXPECT_EQ(Bytes(last + ".OP2"), optional.substr(40 * 8));
    EXPECT_EQ(Bytes(first + ".GP2"), positions.substr(0, 40 * 16));
    EXPECT_EQ(Bytes(last + ".GP2"), positions.substr(40 * 16));
    EXPECT_EQ(Bytes(first + ".INI"), "[Optional]\r\nHeading=Haze\r\n");
    EXPECT_EQ(Bytes(last + ".INI"), "[Optional]\r\nHeading=Haze\r\n");
    EXPECT_EQ(Bytes(first + ".RF2"), rf2.substr(0, 72));
    EXPECT_EQ(Bytes(last + ".RF2").size(), 2u * 72u);
    // The input is untouched, and the open file was closed.
    EXPECT_EQ(Bytes(in + ".VX8"), main);
    EXPECT_EQ(Bytes(in + ".RF2"), rf2);
    EXPECT_FALSE(s.Store.Loaded);
    EXPECT_TRUE(s.Store.FileBase.empty());

    // Each part opens with the series lines of its series; the second part's
    // record positions count from its own first record.
    Open(first);
    ASSERT_EQ(s.Store.RefCount, 1);
    EXPECT_EQ(s.Store.Ref(1).RecordPos, 1);
    EXPECT_EQ(s.Store.Ref(1).AirPressure, firstSeries.AirPressure);
    Open(last);
    ASSERT_EQ(s.Store.RefCount, 2);
    const RefLine& second = s.Store.Ref(1);
    EXPECT_EQ(second.RecordPos, 1);
    // StartMeasNo keeps the measurement number 41 while RecordPos restarts at 1, and the third
    // series moves from record 81 to 81 - 40 = 41.
    EXPECT_EQ(second.StartMeasNo, 41);
    EXPECT_EQ(second.AirPressure, 757.99f);
    EXPECT_EQ(second.StartLat, 59.5);
    EXPECT_EQ(second.StartLon, 10.25);
    EXPECT_EQ(second.EndLat, 59.75);
    EXPECT_EQ(second.EndLon, 10.5);
    EXPECT_EQ(second.RefSalinity, 34.2);
    EXPECT_EQ(second.ChartDatum, 1.25);
    EXPECT_EQ(second.TimeZone, 0);
    EXPECT_EQ(s.Store.Ref(2).RecordPos, 41);
    EXPECT_EQ(s.Store.Ref(2).StartMeasNo, thirdSeries.StartMeasNo);
}

TEST_F(FileSplitTest, LongPartsGoThroughWholeBlocksAndOneShorterOne) {
    MakeInput(2, 4500);  // the first part: two full blocks of 2000 and 500 records
    const std::string main = Bytes(in + ".VX8");
    const SplitResult r = Split("2");
    ASSERT_TRUE(r.Result) << r.Result.error;
    EXPECT_EQ(r.FirstCount, 4500);
    // 52 + 4500 * 52 = 234052 bytes: the header and every record of the first series, with none
    // lost at the block edges.
    EXPECT_EQ(FileSizeOf(first + ".VX8"), 52u + 4500u * 52u);
    EXPECT_EQ(Bytes(last + ".VX8"), main.substr(0, 52) + main.substr(52 + 4500 * 52));
    EXPECT_EQ(Bytes(last + ".OX2"), Bytes(in + ".OX2").substr(4500 * 4));
}

TEST_F(FileSplitTest, ALastPartOfWholeBlocksEndsAfterTheEmptyRead) {
    // With 2000 records per series the last part is exactly one whole block. Its copy loop ends
    // only at the read that returns nothing, and it must add no extra or repeated record.
    MakeInput(2, 2000);
    const SplitResult r = Split("2");
    ASSERT_TRUE(r.Result) << r.Result.error;
    EXPECT_EQ(r.LastCount, 2000);
    EXPECT_EQ(Bytes(last + ".VX8"),
              Bytes(in + ".VX8").substr(0, 52) + Bytes(in + ".VX8").substr(52 + 2000 * 52));
}

TEST_F(FileSplitTest, RefusedSplitsWriteNothingAndKeepTheFileOpen) {
    MakeInput(3, 10);
    struct Case {
        const char* legend;
        std::string at, first, last;
        std::vector<std::string> said;
    };
    // The input spelled through a subfolder and "..", which only resolves once "sub" exists as a
    // real folder.
    const std::string inAgain = dir / "sub/../cast";
    std::filesystem::create_directory(dir / "sub");
    const std::string alias = dir / "alias";
    // A second name for the input's main file, so only a same-file check, not a name comparison,
    // can recognize it.
    std::filesystem::create_hard_link(in + ".VX8", alias + ".VX8");
    // Each case lists the messages expected, in order. "0" with a blank first name shows that the
    // split point is checked before the names, and "ONE" against "one" must be taken as the same
    // set.
    const std::vector<Case> cases = {
        {"series 1", "1", first, last, {"error:Invalid split point"}},
        {"not a number", "x2", first, last, {"error:Invalid split point"}},
        {"beyond the last series", "4", first, last, {"error:Invalid split point"}},
        {"both faults, in order",
         "0",
         "",
         last,
         {"error:Invalid split point", "error:Blank output file name"}},
        {"no last part", "2", first, "", {"error:Blank output file name"}},
        {"the input by another spelling",
         "2",
         inAgain,
         last,
         {"error:" + inAgain + ".VX8\rThis is the file to split."}},
        {"the input under a second name (a hard link)",
         "2",
         first,
         alias,
         {"error:" + alias + ".VX8\rThis is the file to split."}},
        {"the same set twice", "2", first, dir / "ONE", {std::string("error:") + kSameOutputNames}},
    };
    const std::string main = Bytes(in + ".VX8");
    for (const Case& c : cases) {
        // Cleared for each case, so a case's expectations see only its own messages.
        prompter.said.clear();
        const SplitResult r = SplitFileSet(s, {in, c.first, c.last, c.at});
        EXPECT_FALSE(r.Result) << c.legend;
        EXPECT_EQ(prompter.said, c.said) << c.legend;
        // A refusal must leave the input open, write neither part and keep the input's bytes.
        EXPECT_TRUE(s.Store.Loaded) << c.legend;
        EXPECT_FALSE(FileExists(first + ".VX8")) << c.legend;
        EXPECT_FALSE(FileExists(last + ".VX8")) << c.legend;
        EXPECT_EQ(Bytes(in + ".VX8"), main) << c.legend;
    }
}

TEST_F(FileSplitTest, AnOlderSetOfAnOutputNameIsReplacedWhole) {
    // An older set "one" with positions and series lines; the input has neither.
    sim::SampleSpec old;
    old.casts = 1;
    old.recordsPerCast = 7;
    // The old "one" has one cast of 7 records and files the new part will lack, among them
    // positions.
    ASSERT_TRUE(sim::WriteSampleFileSet(first, old));
    const std::string oldPositions = Bytes(first + ".GP2"), oldMain = Bytes(first + ".VX8");
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 12;
    spec.positions = false;
    spec.channelFlags = 0xF;
    ASSERT_TRUE(sim::WriteSampleFileSet(in, spec));
    // The positions file is removed, so the new "one" is written without positions and, by the
    // expectations below, without oxygen or optional files.
    std::filesystem::remove(in + ".GP2");
    Open(in);

    ASSERT_TRUE(Split("2").Result);

    // Files of the old set with no counterpart in the new one must be gone rather than left beside
    // the new main file; they survive only as "~" backups.
    for (const char* ext : {".GP2", ".OX2", ".OP2"})
        EXPECT_FALSE(FileExists(first + ext)) << ext;
    EXPECT_EQ(Bytes(first + ".~GP2"), oldPositions);
    EXPECT_EQ(Bytes(first + ".~VX8"), oldMain);
    Open(first);
    EXPECT_EQ(s.Store.Count(), 12);
    EXPECT_FALSE(s.Store.Flags().HasPositions);
}

TEST_F(FileSplitTest, AnEmptyInputIsNamedAndNothingIsWritten) {
    MakeInput(2, 5);
    // Overwrites the main file after it was opened, so the split itself must find the file empty
    // and refuse before writing any part.
    ASSERT_TRUE(WriteFileAtomically(in + ".VX8", std::string(20, '\0')));
    const SplitResult r = Split("2");
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(prompter.said.back(), "error:" + in + ".VX8\rThis file is empty");
    EXPECT_FALSE(FileExists(first + ".VX8"));
}

// A split killed at any step of replacing an older set leaves that name
// with all of its old files or all of the new ones.
int stepsLeft = 0;
// Installed as the commit step hook in the forked child. stepsLeft counts down, and the step that
// reaches zero raises SIGKILL, which cannot be caught, so no cleanup runs.
void KillAtStep() {
    if (--stepsLeft == 0)
        std::raise(SIGKILL);
}

TEST_F(FileSplitTest, KilledWhileReplacingAnOlderSetTheNameHoldsOldOrNew) {
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 9;
    spec.positions = false;
    spec.channelFlags = 0xF;
    // Round n kills the child at the n-th commit step; n grows until a child runs the split to its
    // end without being killed.
    for (int step = 1;; ++step) {
        // Each round starts from an empty folder holding an old "two" of 5 records with positions
        // and an input of two series of 9 records without positions.
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove_all(e.path());
        sim::SampleSpec old;
        old.casts = 1;
        old.recordsPerCast = 5;
        ASSERT_TRUE(sim::WriteSampleFileSet(last, old));
        ASSERT_TRUE(sim::WriteSampleFileSet(in, spec));
        std::filesystem::remove(in + ".GP2");
        // The split runs in a child process so it can be killed mid-commit while the test process
        // survives to inspect the files.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child uses a plain session and ignores the open's result; only the files it
            // leaves behind matter.
            Session quiet;
            quiet.Store.FileBase = in;
            OpenFileSet(quiet);
            stepsLeft = step;
            SetCommitStepHook(KillAtStep);
            SplitFileSet(quiet, {in, first, last, "2"});
            // _exit skips the exit handlers and the flushing of the stdio buffers the child copied
            // from the test process.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Session check;
        check.Store.FileBase = last;
        ASSERT_TRUE(OpenFileSet(check)) << "step " << step;
        const int count = check.Store.Count();
        const bool positions = check.Store.Flags().HasPositions;
        // The old set is 5 records with positions and the new one 9 records without; any other mix
        // means the name holds files from both sets.
        EXPECT_TRUE((count == 5 && positions) || (count == 9 && !positions))
            << "step " << step << ": " << count << " records, positions " << positions;
        // A child that exited normally was never killed, so the hook never fired and the split ran
        // to its end.
        if (WIFEXITED(status))
            break;  // the split ran to its end
        // A bound so that a hook that never fires cannot loop forever.
        ASSERT_LT(step, 200);
    }
}

}  // namespace
}  // namespace vx
