/*
 * Checks an in-memory file system that stands in for the disk while it is installed. Hard links
 * share one content, so writes and truncations through one name show under all of them, and
 * renames create missing folders. The whole file-set open and save path also runs on it. SetUp
 * installs it and TearDown restores the default, so no other test sees it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/FileSystem.h"
#include "sim/SampleSet.h"

namespace vx {
namespace {

class MemoryFileSystemTest : public ::testing::Test {
  protected:
    MemoryFileSystem memory;
    void SetUp() override { UseFileSystem(&memory); }
    void TearDown() override { UseFileSystem(nullptr); }
};

TEST_F(MemoryFileSystemTest, FilesBehaveAsOnADisk) {
    memory.Put("/m/a", "hello");
    ASSERT_TRUE(memory.Link("/m/a", "/m/b"));
    // Linking to a name that already exists fails.
    EXPECT_FALSE(memory.Link("/m/a", "/m/b")) << "a taken name";
    memory.Put("/m/other", "hello");
    EXPECT_TRUE(memory.SameFile("/m/a", "/m/b")) << "two names of one file";
    EXPECT_FALSE(memory.SameFile("/m/a", "/m/other")) << "equal content, another file";
    EXPECT_FALSE(memory.SameFile("/m/a", "/m/none"));
    EXPECT_TRUE(memory.Remove("/m/other"));
    {
        FilePtr f(memory.Open("/m/a", "r+b"));
        ASSERT_TRUE(f);
        std::fseek(f.get(), 1, SEEK_SET);
        std::fputs("ELL", f.get());
    }
    EXPECT_EQ(memory.Get("/m/b"), "hELLo") << "two names of one file";
    {
        FilePtr f(memory.Open("/m/b", "wb"));
        std::fputs("x", f.get());
    }
    EXPECT_EQ(memory.Get("/m/a"), "x") << "truncated under every name";
    // The folder "sub" did not exist; the rename creates it, and List shows it beside "a".
    ASSERT_TRUE(memory.Rename("/m/b", "/m/sub/c"));
    EXPECT_EQ(memory.List("/m"), (std::vector<std::string>{"a", "sub"}));
    EXPECT_TRUE(memory.IsFolder("/m/sub"));
    EXPECT_FALSE(memory.Open("/m/b", "rb"));
    EXPECT_EQ(memory.Size("/m/sub/c"), 1u);
    EXPECT_TRUE(memory.Remove("/m/a"));
    EXPECT_FALSE(memory.Remove("/m/a"));
}

// The whole file-set code works in memory, and nothing reaches the disk.
TEST_F(MemoryFileSystemTest, ASetIsSavedOpenedAndSavedAgainInMemory) {
    const std::string base = "/no-such-folder-on-disk/cast";
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 30;
    ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    Session s;
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    EXPECT_EQ(s.Store.Count(), 60);
    EXPECT_EQ(s.Store.RefCount, 2);
    // Saving keeps the previous main and oxygen files as "~" backups, so after a save without
    // changes the backup and the new main file hold the same bytes.
    ASSERT_TRUE(SaveFileSet(s, false, false));
    for (const char* name : {"cast.VX8", "cast.~VX8", "cast.OX2", "cast.~OX2", "cast.RF2"})
        EXPECT_TRUE(FileExists("/no-such-folder-on-disk/" + std::string(name))) << name;
    EXPECT_EQ(memory.Get(base + ".VX8"), memory.Get(base + ".~VX8"));
    // With the disk back in use the path does not exist, so nothing was written outside memory.
    UseFileSystem(nullptr);
    EXPECT_FALSE(FileExists(base + ".VX8"));
}

}  // namespace
}  // namespace vx
