// The SURFER files byte for byte for two small stations, the channels every
// station has, the questions before any of the three files is replaced, and
// the three replaced together or not at all.
#include "export/SurferExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "SmallSet.h"
#include "data/FileNames.h"
#include "data/FileSystem.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// The constructor saves two station files into the temporary folder through sessions of their own;
// the tests then load them into s, whose prompter records each question and answers with
// prompter.answer.
class SurferExportTest : public ::testing::Test {
  protected:
    // The expected data keeps only 0.5, 1.5 and 3 for station a: the record at 1.2, shallower than
    // the one before it, is dropped.
    SurferExportTest() {
        // Station a: down to 3 dbar with a step back up at 1.2 (not written).
        Save(a, 0xC, {{0.5, 12, 0}, {1.5, 11, 0}, {1.2, 11.5, 0}, {3, 10, 0}});
        // Station bravo records oxygen too; a does not, so no oxygen columns.
        Save(bravo, 0xC | 0x20, {{1, 8, 0}, {2, 7, 0}});
    }
    // Every record gets oxygen 90, station a included, so whether oxygen columns appear depends on
    // the file's flags alone and not on the stored values.
    void Save(const std::string& base, int32_t flags, const std::vector<test::SmallRecord>& rows) {
        Session w;
        test::StartSmallFile(w, base, flags);
        test::AddSmallSeries(w, {26, 5, 14, 8, 0, 0}, rows);
        for (int i = 0; i < w.Store.Count(); ++i)
            w.Store.SetOxygen(i, 90.0f);
        w.DeriveFlags();
        ASSERT_TRUE(SaveFileSet(w, false, false));
    }
    // A failed load is reported with its error text, but the station is still returned, so the
    // test goes on to its comparisons.
    SurferStation Station(const std::string& file, int x) {
        const SurferStationLoad l = LoadSurferStation(s, file, 1, x, nullptr);
        EXPECT_TRUE(l.Ok) << l.Error;
        return l.Station;
    }

    test::TempDir dir;
    std::string a = dir / "a", bravo = dir / "bravo", name = dir / "sec";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
};

// Worked from the expected text: depths are written negated after a six-digit zero-padded x; the
// summary gives station a records 1 to 4, counting the dropped one; the outline has two four-point
// lines, the second one unit below the first at each x, and at x 5 and 15 the first line lies one
// unit below the stations' depths 3 and 2 (-4, -3), ending at the right depth 2 as -2 at x 15.
TEST_F(SurferExportTest, TheThreeFilesOfTwoStations) {
    const std::vector<SurferStation> stations{Station(a, 5), Station(bravo, 15)};
    EXPECT_EQ(stations[0].Depth, 3);  // the deepest measurement, rounded
    EXPECT_EQ(stations[1].LastNo, 2);
    SurferBorders borders;
    borders.RightDepth = "2";  // no right x: the largest station x
    const SurferTexts t = MakeSurferTexts(s, stations, borders, name);
    ASSERT_EQ(t.Error, "");
    EXPECT_EQ(t.Dat,
              "000005    -0.50   0.00   0.00 12.000 00.000    0.00 \r\n"
              "000005    -1.50   0.00   0.00 11.000 00.000    0.00 \r\n"
              "000005    -3.00   0.00   0.00 10.000 00.000    0.00 \r\n"
              "000015    -1.00   0.00   0.00  8.000 00.000    0.00 \r\n"
              "000015    -2.00   0.00   0.00  7.000 00.000    0.00 \r\n");
    EXPECT_EQ(t.Drf, "File summary (file: " + name +
                         ".DAT)\r\n\r\n"
                         "St.no. X-pos  From file  Start    End\r\n"
                         "   1      5   a              1      4\r\n"
                         "   2     15   bravo          1      2\r\n");
    EXPECT_EQ(t.Bln,
              "4 1\r\n0 0\r\n5 -4\r\n15 -3\r\n15 -2\r\n"
              "4 1\r\n0 -1\r\n5 -5\r\n15 -4\r\n15 -3\r\n");
}

// With bravo alone the oxygen saturation 90.00 follows the other columns; default borders are
// used.
TEST_F(SurferExportTest, StationsWithOxygenWriteItsColumns) {
    const std::vector<SurferStation> stations{Station(bravo, 1)};
    const SurferTexts t = MakeSurferTexts(s, stations, {}, name);
    // Saturation, then its concentration (which needs the equations: only its place is checked).
    const std::string start = "000001    -1.00   0.00   0.00  8.000 00.000    0.00  90.00 ";
    EXPECT_EQ(t.Dat.substr(0, start.size()), start);
}

// s has a file of its own open; writing the stations must leave its name and three records as they
// were.
TEST_F(SurferExportTest, EveryFileIsAskedForAndTheOpenFileStays) {
    test::StartSmallFile(s, dir / "open");
    test::AddSmallSeries(s, {26, 5, 14, 8, 0, 0}, {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    const std::vector<SurferStation> stations{Station(a, 5)};
    test::WriteBytes(name + ".BLN", "old");
    prompter.answer = false;
    EXPECT_FALSE(WriteSurferFiles(s, stations, {}, name));
    EXPECT_EQ(prompter.said.back(),
              "yesno:" + name + ".BLN\rThis file already exists.\rDo you want to replace it?");
    // Refusing the question on the existing .BLN leaves even the .DAT unwritten, so every question
    // comes before any file is written.
    EXPECT_FALSE(FileExists(name + ".DAT"));
    prompter.answer = true;
    EXPECT_TRUE(WriteSurferFiles(s, stations, {}, name));
    // One station gives three outline points per line instead of four.
    EXPECT_EQ(test::ReadBytes(name + ".BLN").substr(0, 5), "3 1\r\n");
    EXPECT_EQ(s.Store.FileBase, dir / "open");
    EXPECT_EQ(s.Store.Count(), 3);
}

// The disk, but one step on the summary file (".DRF") fails as a full disk
// or a lost permission would make it fail.
class FailingFiles final : public FileSystem {
  public:
    // The step chosen fails either opening the summary for writing (a full disk) or renaming onto
    // its final name (no permission).
    enum class Step { WriteIt, PutItInPlace };
    explicit FailingFiles(Step step) : step_(step) {}

    std::FILE* Open(const std::string& path, const char* mode) override {
        // Any path containing ".DRF" fails when opened with a mode starting with 'w', so a
        // temporary name with that text fails too; reads still pass.
        if (step_ == Step::WriteIt && Drf(path) && mode[0] == 'w') {
            errno = ENOSPC;
            return nullptr;
        }
        return disk_.Open(path, mode);
    }
    bool Rename(const std::string& from, const std::string& to) override {
        // Only the target's ending is tested, so the summary's temporary copy can be written and
        // fails only when put in place.
        if (step_ == Step::PutItInPlace && to.size() > 4 && to.substr(to.size() - 4) == ".DRF") {
            errno = EACCES;
            return false;
        }
        return disk_.Rename(from, to);
    }
    // Every other call goes unchanged to the disk.
    bool Sync(std::FILE* f) override { return disk_.Sync(f); }
    void SyncFolder(const std::string& folder) override { disk_.SyncFolder(folder); }
    bool Exists(const std::string& path) override { return disk_.Exists(path); }
    bool IsFolder(const std::string& path) override { return disk_.IsFolder(path); }
    std::optional<std::uint64_t> Size(const std::string& path) override { return disk_.Size(path); }
    bool Remove(const std::string& path) override { return disk_.Remove(path); }
    bool Link(const std::string& from, const std::string& to) override {
        return disk_.Link(from, to);
    }
    std::vector<std::string> List(const std::string& folder) override { return disk_.List(folder); }
    bool SameFile(const std::string& a, const std::string& b) override {
        return disk_.SameFile(a, b);
    }
    std::string Canonical(const std::string& path) override { return disk_.Canonical(path); }

  private:
    static bool Drf(const std::string& path) { return path.find(".DRF") != std::string::npos; }
    // Read when the object is built, before the test installs it, so forwarding reaches the real
    // disk and not this object.
    FileSystem& disk_ = Files();
    Step step_;
};

TEST_F(SurferExportTest, AFailureOnTheSecondFileLeavesTheOldThreeInPlace) {
    const std::vector<SurferStation> stations{Station(a, 5)};
    // Listed before the old files are written, so the expected listing is this plus the three
    // output names.
    const std::vector<std::string> before = Files().List(dir.Path());
    for (const char* ext : {".DAT", ".DRF", ".BLN"})
        test::WriteBytes(name + ext, std::string("old ") + ext);
    prompter.answer = true;
    for (const FailingFiles::Step step :
         {FailingFiles::Step::WriteIt, FailingFiles::Step::PutItInPlace}) {
        SCOPED_TRACE(static_cast<int>(step));
        FailingFiles failing(step);
        UseFileSystem(&failing);
        const bool written = WriteSurferFiles(s, stations, {}, name);
        // Restored at once after the call, before any assertion can return early, so the checks
        // and later tests read the real disk.
        UseFileSystem(nullptr);
        EXPECT_FALSE(written);
        for (const char* ext : {".DAT", ".DRF", ".BLN"})
            EXPECT_EQ(test::ReadBytes(name + ext), std::string("old ") + ext) << ext;
        ASSERT_FALSE(prompter.said.empty());
        // A prefix test: the last message must start with the error for the summary file.
        EXPECT_EQ(prompter.said.back().rfind("error:" + name + ".DRF", 0), 0u)
            << prompter.said.back();
        // Nothing else is left beside them: no new copies, no record of the commit.
        std::vector<std::string> names = Files().List(dir.Path());
        std::vector<std::string> expected = before;
        for (const char* ext : {".DAT", ".DRF", ".BLN"})
            expected.push_back("sec" + std::string(ext));
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
    // Without the fault the three are replaced, and nothing else is left either.
    ASSERT_TRUE(WriteSurferFiles(s, stations, {}, name));
    EXPECT_EQ(test::ReadBytes(name + ".DRF").substr(0, 20), "File summary (file: ");
    EXPECT_EQ(test::ReadBytes(name + ".BLN").substr(0, 5), "3 1\r\n");
    EXPECT_EQ(Files().List(dir.Path()).size(), before.size() + 3);
}

}  // namespace
}  // namespace vx
