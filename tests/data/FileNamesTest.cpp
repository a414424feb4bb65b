#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "support/TempDir.h"

namespace vx {
namespace {

TEST(FileNames, BaseStripsOnlyShortExtensions) {
    struct Case {
        const char* in;
        const char* base;
    } cases[] = {
        {"/d/cast.VX8", "/d/cast"},
        {"/d/cast.ab", "/d/cast"},
        {"/d/cast.long", "/d/cast.long"},  // ".long" is 5 characters
        {"/d/cast", "/d/cast"},
        {"/d.dir/cast", "/d.dir/cast"},  // a dot in a folder name is no extension
        {"a.b.VX8", "a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseOfFileName(c.in), c.base) << c.in;
}

TEST(FileNames, BackupNamesCountUpAndReuseTheLast) {
    test::TempDir dir;
    const std::string file = dir / "a.VX8";
    EXPECT_EQ(BackupName(file), dir / "a.~VX8");
    test::WriteBytes(dir / "a.~VX8", "0");
    EXPECT_EQ(BackupName(file), dir / "a.~VX8~1");
    for (int n = 1; n <= 98; ++n)
        test::WriteBytes(dir / ("a.~VX8~" + std::to_string(n)), "n");
    EXPECT_EQ(BackupName(file), dir / "a.~VX8~99");
    test::WriteBytes(dir / "a.~VX8~99", "oldest");
    // All taken: ~99 is deleted and handed out again.
    EXPECT_EQ(BackupName(file), dir / "a.~VX8~99");
    EXPECT_FALSE(FileExists(dir / "a.~VX8~99"));
}

TEST(FileNames, SetFilesAreFoundInAnyLetterCase) {
    test::TempDir dir;
    for (const char* name :
         {"up.VX8", "up.OX2", "low.vx8", "low.ox2", "Mix.Vx8", "MIX.Ox2", "two.VX8", "two.vx8"})
        test::WriteBytes(dir / name, name);
    struct Case {
        const char* base;
        const char* ext;
        const char* path;  // in the folder
    } cases[] = {
        {"up", ".VX8", "up.VX8"},
        {"up", ".GP2", "up.GP2"},  // new: as the main file is spelt
        {"low", ".VX8", "low.vx8"},
        {"low", ".OX2", "low.ox2"},
        {"low", ".GP2", "low.gp2"},  // new: lower case like its main file
        {"LOW", ".VX8", "low.vx8"},  // the base in another case, too
        {"LOW", ".RF2", "low.rf2"},  // new: named after the main file as found
        {"mix", ".OX2", "MIX.Ox2"},
        {"Mix", ".RF2", "Mix.RF2"},    // new: the extension as given when not all lower
        {"two", ".VX8", "two.VX8"},    // an exact match comes first
        {"none", ".VX8", "none.VX8"},  // nothing there: the name a new set gets
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetFilePath(dir / c.base, c.ext), dir / c.path) << c.base << c.ext;
    EXPECT_EQ(SetFilePath("", ".VX8"), ".VX8");
}

}  // namespace
}  // namespace vx
