/*
 * Parses option-file text and checks four rules: sections and keys match without regard to case,
 * values are trimmed, "$" marks a hexadecimal integer, and text that is not a number gives the
 * default. Writing replaces a value in place and keeps the stored key's spelling and every other
 * line. New keys go at the end of their section, new sections at the end of the file, and saving
 * writes CRLF line ends.
 */
#include <gtest/gtest.h>

#include "data/IniFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

TEST(IniFile, ReadsTypedValuesWithoutRegardToCase) {
    const IniFile ini = IniFile::Parse(
        "; comment\r\n[Optional]\r\nIsOx=0\r\nHeading = Turbidity \r\n[optional2]\r\nisox=1\r\n"
        "Count=$1F\r\nBad=12x\r\nYes=true\r\n");
    EXPECT_FALSE(ini.ReadBool("Optional", "IsOx", true));
    EXPECT_TRUE(ini.ReadBool("Optional2", "IsOx", false));
    EXPECT_EQ(ini.ReadString("OPTIONAL", "heading", ""), "Turbidity");
    // "$1F" is read as hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("Optional2", "Count", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Optional2", "Bad", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Optional2", "Yes", false));
    EXPECT_TRUE(ini.ReadBool("Optional2", "Bad", true));  // not a number: the default
    EXPECT_EQ(ini.ReadString("Missing", "Key", "def"), "def");
}

TEST(IniFile, WriteKeepsOtherLinesAndAddsSections) {
    test::TempDir dir;
    IniFile ini = IniFile::Parse("; keep me\n[Optional]\nHeading=PAR\n\n[Other]\nX=1\n");
    ini.WriteBool("Optional", "IsOx", true);
    // The key is written as "heading" but the saved line keeps the stored spelling "Heading".
    ini.Write("Optional", "heading", "Light");
    ini.Write("Optional2", "IsOx", "0");
    ASSERT_TRUE(ini.Save(dir / "x.INI"));
    EXPECT_EQ(test::ReadBytes(dir / "x.INI"),
              "; keep me\r\n[Optional]\r\nHeading=Light\r\nIsOx=1\r\n\r\n[Other]\r\nX=1\r\n"
              "[Optional2]\r\nIsOx=0\r\n");
    const auto back = IniFile::Load(dir / "x.INI");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ReadString("Optional", "Heading", ""), "Light");
    // Loading a file that does not exist yields no value.
    EXPECT_FALSE(IniFile::Load(dir / "missing.INI"));
}

}  // namespace
}  // namespace vx
