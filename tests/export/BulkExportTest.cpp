/*
 * Exercises BulkExport, which turns each readable .VX8 file set in a folder into a .txt list in a
 * target folder. It also covers the command-line front end, which parses arguments, asks before
 * starting, creates the target and shows the report. Sets come from sim::WriteSampleFileSet in a
 * temporary folder. Results are read through BulkReport::Text, whose CRLF-joined lines differ with
 * and without overwrite. Prompts are recorded in prompter.said as "kind:text" strings, so they can
 * be compared exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/FileNames.h"
#include "export/ExportCommands.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class BulkExportTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    // Writes one cast of four records under the given base name. An ASSERT_TRUE that fails here
    // ends only this helper, not the calling test.
    void Sample(const std::string& base) {
        sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = 4;
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    }
};

// Five .VX8 files are found: a to d are good and e is junk. Without overwrite, a and b already
// have lists and are skipped, c and d are exported and e is unreadable, so 5 = 2 + 2 + 1.
TEST_F(BulkExportTest, ReportCountsFoundSkippedExportedAndUnreadable) {
    const std::string from = dir / "in", to = dir / "out";
    std::filesystem::create_directories(from);
    std::filesystem::create_directories(to);
    for (const char* name : {"a", "b", "c", "d"})
        Sample(from + "/" + name);
    test::WriteBytes(from + "/e.VX8", "broken");  // unreadable
    test::WriteBytes(to + "/a.txt", "old");
    test::WriteBytes(to + "/b.txt", "old");
    const BulkReport r = BulkExport(s, cat, from, to, false, ExportFormat{});
    EXPECT_EQ(r.Text(),
              "Files found: 5\r\nFiles skipped: 2\r\nFiles exported: 2\r\nUnreadable files: 1");
    EXPECT_EQ(test::ReadBytes(to + "/a.txt"), "old");
    EXPECT_TRUE(FileExists(to + "/c.txt"));
    EXPECT_TRUE(FileExists(to + "/d.txt"));
    EXPECT_FALSE(FileExists(to + "/e.txt"));
    EXPECT_TRUE(prompter.said.empty()) << "nothing shown for the broken file";

    // With overwrite, all four good sets are exported and each lands on an existing .txt (two old
    // ones and two from the first run). The report then drops the found and skipped lines and
    // gives an overwritten count of 4.
    const BulkReport again = BulkExport(s, cat, from, to, true, ExportFormat{});
    EXPECT_EQ(again.Text(), "Files exported: 4\r\nFiles overwritten: 4\r\nUnreadable files: 1");
    EXPECT_NE(test::ReadBytes(to + "/a.txt"), "old");
}

// Extensions match in any letter case: upper, lower and mixed case sets are all found. bad.vX8 is
// found but unreadable, and a folder named like a set is not counted at all.
TEST_F(BulkExportTest, SetsInEveryLetterCaseAreCounted) {
    const std::string from = dir / "in", to = dir / "out";
    std::filesystem::create_directories(from);
    std::filesystem::create_directories(to);
    Sample(from + "/UP");
    Sample(from + "/low");
    Sample(from + "/Mixed");
    for (const char* ext : {".VX8", ".OX2", ".OP2", ".GP2", ".RF2"}) {
        std::string lower = ext;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::rename(from + "/low" + ext, from + "/low" + lower);
        // The dot and first letter are lowered and the rest kept, e.g. ".VX8" becomes ".vX8".
        std::filesystem::rename(from + "/Mixed" + ext,
                                from + "/Mixed" + lower.substr(0, 2) + (ext + 2));
    }
    test::WriteBytes(from + "/bad.vX8", "broken");
    std::filesystem::create_directories(from + "/folder.VX8");  // not a set
    const BulkReport r = BulkExport(s, cat, from, to, false, ExportFormat{});
    EXPECT_EQ(r.Text(),
              "Files found: 4\r\nFiles skipped: 0\r\nFiles exported: 3\r\nUnreadable files: 1");
    for (const char* name : {"UP.txt", "low.txt", "Mixed.txt"}) {
        const std::string list = test::ReadBytes(to + "/" + name);
        EXPECT_NE(list.find("From file: "), std::string::npos) << name;
        EXPECT_GT(std::count(list.begin(), list.end(), '\n'), 4) << name << " has its measurements";
    }
}

// A folder named b.txt blocks b's list. The failure is kept in Failed with the target name, and
// only a counts as exported.
TEST_F(BulkExportTest, AFileThatCannotBeWrittenIsNotCountedAsExported) {
    Sample(dir / "a");
    std::filesystem::create_directories(dir / "b.txt");  // a folder where the list should go
    Sample(dir / "b");
    const BulkReport r = BulkExport(s, cat, dir.Path(), dir.Path(), true, ExportFormat{});
    ASSERT_EQ(r.Failed.size(), 1u);
    EXPECT_NE(r.Failed[0].find("b.txt"), std::string::npos);
    EXPECT_NE(r.Text().find("Files exported: 1\r\n"), std::string::npos) << r.Text();
}

// Switches match in any letter case, and an unrecognised one such as /other leaves the paths
// alone. Missing folders before the first existing one are skipped, and that folder becomes
// FromPath. The next argument becomes ToPath whether or not it exists, and later extras are
// ignored. Both paths come back with a trailing slash. One folder exports into itself; with no
// existing folder the command line is invalid.
TEST_F(BulkExportTest, CommandLineArgumentRules) {
    const std::string existing = dir.Path();
    const std::string other = dir / "sub";
    std::filesystem::create_directories(other);
    struct Case {
        std::vector<std::string> args;
        bool valid;
        std::string from, to;
        bool overwrite;
        const char* legend;
    } cases[] = {
        {{"/overwrite", existing},
         true,
         existing + "/",
         existing + "/",
         true,
         "one folder: into itself"},
        {{"/OVERWRITE", "/other", existing, other},
         true,
         existing + "/",
         other + "/",
         true,
         "two folders"},
        {{dir / "missing1", dir / "missing2"}, false, "", "", false, "no existing folder: usage"},
        {{dir / "missing", existing},
         true,
         existing + "/",
         existing + "/",
         false,
         "a missing folder before the existing one is skipped"},
        {{existing, dir / "new", "extra"},
         true,
         existing + "/",
         dir / "new/",
         false,
         "TO need not exist"},
    };
    for (const auto& c : cases) {
        const ExportCommandLine p = ParseExportCommandLine(c.args);
        EXPECT_EQ(p.Valid, c.valid) << c.legend;
        if (!c.valid)
            continue;
        EXPECT_EQ(p.FromPath, c.from) << c.legend;
        EXPECT_EQ(p.ToPath, c.to) << c.legend;
        EXPECT_EQ(p.Overwrite, c.overwrite) << c.legend;
    }
}

// With the answer yes, the run asks one ok/cancel question naming both paths and the overwrite
// choice. It then creates both missing levels of the target, exports, shows the report and leaves
// no file set open.
TEST_F(BulkExportTest, CommandLineRunAsksCreatesTheTargetAndReports) {
    Sample(dir / "a");
    const std::string to = dir / "new/deeper";
    prompter.answer = true;
    ASSERT_TRUE(RunCommandLineExport(s, cat, {dir.Path(), to}, ExportFormat{}));
    ASSERT_EQ(prompter.said.size(), 2u);
    EXPECT_EQ(prompter.said[0], "okcancel:Export all .VX8 files in directory to .TXT\r\nFrom: " +
                                    dir.Path() + "/\r\nTo: " + to + "/\r\nOverwrite old .TXT: no");
    EXPECT_EQ(prompter.said[1], "info:Files found: 1\r\nFiles skipped: 0\r\nFiles exported: 1");
    EXPECT_TRUE(FileExists(to + "/a.txt"));
    EXPECT_FALSE(s.Store.Loaded) << "the file is closed afterwards";
    EXPECT_TRUE(s.Store.FileBase.empty());

    prompter.said.clear();
    EXPECT_FALSE(RunCommandLineExport(s, cat, {dir / "nope"}, ExportFormat{}));
    EXPECT_EQ(prompter.said, std::vector<std::string>{
                                 "error:Usage: vx800w export [/overwrite] FromPath [ToPath]"});

    prompter.said.clear();
    // A regular file in the middle of the target path makes creating the folder fail, so the run
    // ends with an error naming the path.
    test::WriteBytes(dir / "afile", "x");
    EXPECT_FALSE(RunCommandLineExport(s, cat, {dir.Path(), dir / "afile/sub"}, ExportFormat{}));
    EXPECT_EQ(prompter.said.back(),
              "error:Unable to create directory: " + dir / "afile/sub/" + "\r\nNo files exported.");
}

}  // namespace
}  // namespace vx
