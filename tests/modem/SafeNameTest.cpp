// Names sent by a remote unit or read from a file become file names: they
// never lead out of the chosen folder.
#include "modem/SafeName.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(SafeName, OutsideTextStaysInTheFolder) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Fjord 3", "Fjord 3"},        {"../../etc/passwd", "______etc_passwd"},
        {"/tmp/x", "_tmp_x"},          {"..", "__"},
        {"C:\\Windows", "C__Windows"}, {"a\r\nb\tc", "abc"},
        {"  padded  ", "padded"},      {"q?*<>|\"", "q______"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeNamePart(c.in), c.out) << c.in;
    EXPECT_EQ(SafeNamePart(std::string(300, 'x')).size(), kMaxNamePart);
}

TEST(SafeName, JoinPathUsesOneSeparator) {
    EXPECT_EQ(JoinPath("dir", "f"), "dir/f");
    EXPECT_EQ(JoinPath("dir/", "f"), "dir/f");
    EXPECT_EQ(JoinPath("", "f"), "f");
}

}  // namespace
}  // namespace vx
