// A save that is killed must leave a set that opens, with all its old data
// or all its new data. A child process saves new data over a set and is
// killed with SIGKILL: at every step of the commit in turn, and at random
// moments while it saves again and again.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/LittleEndian.h"
#include "data/SetCommit.h"
#include "sim/SampleSet.h"
#include "support/TempDir.h"

namespace vx {
namespace {

int stepsLeft = 0;
void KillAtStep() {
    if (--stepsLeft == 0)
        std::raise(SIGKILL);
}

// Everything a set holds, in one comparable string, taken from the
// generator's data or from an opened set.
std::string Contents(const std::vector<MeasRecord>& records, const std::vector<float>& oxygen,
                     const std::vector<std::array<float, 2>>& optional,
                     const std::vector<Position>& positions, const std::vector<RefLine>& series) {
    std::string out;
    uint8_t buf[kRefLineSize];
    for (std::size_t i = 0; i < records.size(); ++i) {
        EncodeMeasRecord(records[i], buf);
        out.append(reinterpret_cast<char*>(buf), kMeasRecordSize);
        out += std::to_string(oxygen[i]) + "," + std::to_string(optional[i][0]) + "," +
               std::to_string(optional[i][1]) + "," + std::to_string(positions[i].Lat) + "," +
               std::to_string(positions[i].Lon) + ";";
    }
    for (const RefLine& l : series) {
        EncodeRefLine(l, buf);
        out.append(reinterpret_cast<char*>(buf), kRefLineSize);
    }
    return out;
}

std::string ContentsOf(const sim::SampleData& d) {
    return Contents(d.records, d.oxygen, d.optional, d.positions, d.series);
}

std::string ContentsOf(const Session& s) {
    const MeasStore& st = s.Store;
    std::vector<MeasRecord> records;
    std::vector<float> oxygen;
    std::vector<std::array<float, 2>> optional;
    std::vector<Position> positions;
    std::vector<RefLine> series;
    for (int i = 0; i < st.Count(); ++i) {
        records.push_back(st.RecordAt(i));
        oxygen.push_back(st.Oxygen(i));
        optional.push_back(s.Optional.RawPair(i));
        positions.push_back(st.PositionAt(i));
    }
    for (int k = 1; k <= st.RefCount; ++k)
        series.push_back(st.Ref(k));
    return Contents(records, oxygen, optional, positions, series);
}

class SaveKillTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string base = dir / "cast";
    sim::SampleData oldData = Synthesize(2, 150, 1);
    sim::SampleData newData = Synthesize(3, 220, 2);  // another length: a mix shows

    static sim::SampleData Synthesize(int casts, int records, unsigned seed) {
        sim::SampleSpec spec;
        spec.casts = casts;
        spec.recordsPerCast = records;
        spec.channelFlags = 0xF | 0x20 | 0x80;  // S C T D, oxygen, an optional channel
        spec.seed = seed;
        return sim::SynthesizeCasts(spec);
    }

    static FileResult Save(const sim::SampleData& d, const std::string& base) {
        Session s;
        sim::LoadIntoSession(d, s);
        s.Store.FileBase = base;
        s.Store.MutableFlags().HasPositions = true;
        SaveAlso also;
        also.Files.push_back({".RF2", EncodeRefFile(s.Store)});
        return SaveFileSet(s, false, false, also);
    }

    void StartWithOldSet() {
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove(e.path());
        ASSERT_TRUE(Save(oldData, base));
    }

    // The set opens and holds one of the two versions whole; which one.
    std::string OpenAndIdentify() {
        Session s;
        s.Store.FileBase = base;
        const FileResult r = OpenFileSet(s);
        EXPECT_TRUE(r) << r.error;
        EXPECT_TRUE(s.Store.Loaded);
        const std::string got = ContentsOf(s);
        if (got == ContentsOf(oldData))
            return "old";
        if (got == ContentsOf(newData))
            return "new";
        return "mixed";
    }

    // Temporary files and commit records.
    std::vector<std::string> LeftOvers() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
            const std::string name = e.path().filename().string();
            if (name.find(".new~") != std::string::npos ||
                name.find("saving~") != std::string::npos)
                out.push_back(name);
        }
        return out;
    }
};

TEST_F(SaveKillTest, KilledAtEveryStepTheSetOpensWithOldOrNewData) {
    int step = 1;
    int killedOld = 0, killedNew = 0;
    for (;; ++step) {
        StartWithOldSet();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stepsLeft = step;
            SetCommitStepHook(KillAtStep);
            _exit(Save(newData, base) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            // The save ran through: every step before this one was a kill.
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(OpenAndIdentify(), "new");
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << step;
        const std::string found = OpenAndIdentify();
        EXPECT_NE(found, "mixed") << "killed at step " << step;
        (found == "old" ? killedOld : killedNew) += 1;
        EXPECT_FALSE(FileExists(dir / "cast.VX8.saving~")) << step;
        if (found == "new") {
            // Nothing lost: the old files are kept under their backup names.
            EXPECT_TRUE(FileExists(dir / "cast.~VX8")) << step;
            EXPECT_TRUE(FileExists(dir / "cast.~OX2")) << step;
            EXPECT_TRUE(FileExists(dir / "cast.~RF2")) << step;
            EXPECT_FALSE(FileExists(dir / "cast.~VX8~1")) << step;
        }
        // And the set can be saved again as usual afterwards.
        EXPECT_TRUE(Save(newData, base)) << step;
        EXPECT_TRUE(LeftOvers().empty()) << "step " << step << ": " << LeftOvers().front();
        ASSERT_FALSE(HasFailure()) << "step " << step;
    }
    // The kills fell before the new data were committed and after it.
    EXPECT_GT(killedOld, 3);
    EXPECT_GT(killedNew, 3);
    EXPECT_GT(step, 10);
}

TEST_F(SaveKillTest, KilledAtRandomMomentsTheSetAlwaysOpens) {
    std::mt19937 random(7);
    StartWithOldSet();
    // How long one save takes here, so the kills spread over whole saves.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Save(oldData, base));
    const auto once = std::chrono::steady_clock::now() - t0;
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(once * 3).count() + 1;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = 0;; ++k)
                if (!Save(k % 2 ? oldData : newData, base))
                    _exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";
        EXPECT_NE(OpenAndIdentify(), "mixed") << "round " << round;
        EXPECT_FALSE(FileExists(dir / "cast.VX8.saving~")) << "round " << round;
        ASSERT_FALSE(HasFailure());
    }
}

// A journal left by a save that was being undone is finished as an undo.
TEST_F(SaveKillTest, AnUndoThatWasCutOffIsFinishedAsAnUndo) {
    StartWithOldSet();
    // The state after a failed rename of the second file: the main file is
    // new, its old content is under the backup name; the oxygen file is old
    // and its new copy still waits.
    ASSERT_TRUE(Save(newData, dir / "other"));
    std::filesystem::rename(dir / "cast.VX8", dir / "cast.~VX8");
    std::filesystem::copy_file(dir / "other.VX8", dir / "cast.VX8");
    std::filesystem::copy_file(dir / "other.OX2", dir / "cast.OX2.new~");
    std::filesystem::create_hard_link(dir / "cast.OX2", dir / "cast.~OX2");
    test::WriteBytes(dir / "cast.VX8.saving~",
                     "vx800 file set commit 1\nundo\n"
                     "cast.VX8\tcast.VX8.new~\tcast.~VX8\n"
                     "cast.OX2\tcast.OX2.new~\tcast.~OX2\n");
    for (const char* ext : {".VX8", ".OX2", ".OP2", ".GP2", ".RF2"})
        std::filesystem::remove(dir / ("other" + std::string(ext)));
    EXPECT_EQ(OpenAndIdentify(), "old");
    EXPECT_TRUE(LeftOvers().empty());
    EXPECT_FALSE(FileExists(dir / "cast.~VX8"));
    EXPECT_FALSE(FileExists(dir / "cast.~OX2"));
}

TEST_F(SaveKillTest, ADamagedJournalStopsTheOpenAndNamesTheFile) {
    StartWithOldSet();
    for (const std::string& text :
         {std::string("rubbish"), std::string("vx800 file set commit 1\nforward\n../x\ty\tz\n")}) {
        test::WriteBytes(dir / "cast.VX8.saving~", text);
        Session s;
        s.Store.FileBase = base;
        const FileResult r = OpenFileSet(s);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("cast.VX8.saving~"), std::string::npos) << r.error;
        EXPECT_FALSE(s.Store.Loaded);
    }
    EXPECT_TRUE(FileExists(dir / "cast.VX8"));
}

}  // namespace
}  // namespace vx
