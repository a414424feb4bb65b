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

}  // namespace
}  // namespace vx
