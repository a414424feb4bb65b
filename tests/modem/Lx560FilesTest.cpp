// The station block an LX560 shows, its channel lines, and the names and
// contents of the channel files.
#include "modem/Lx560Files.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace vx {
namespace {

// A space after the colon is optional, and a missing or non-numeric number gives -1.
TEST(Lx560Lines, StationAndChannelLines) {
    EXPECT_EQ(StationNumberOf("Station no: 12"), 12);
    EXPECT_EQ(StationNumberOf("Station no:12"), 12);
    EXPECT_EQ(StationNumberOf("Station no: twelve"), -1);
    EXPECT_EQ(StationNumberOf("Station no:"), -1);
    EXPECT_EQ(StationNameOf("Station name: Fjord 3"), "Fjord 3");

    struct Case {
        std::string line;
        int channel;
        std::string type;
        long serial;
    };
    // Only "CH2" is channel 2; any other digit after CH counts as channel 1. The type is
    // everything between the channel tag and "Ser.No.", spaces included, and a missing or
    // non-numeric serial gives -1.
    const Case cases[] = {
        {"CH1 VX800 Ser.No. 1234", 1, "VX800", 1234},
        {"CH2 RM 9 Ser.No. 77", 2, "RM 9", 77},
        {"CH3 VX800 Ser.No. 5", 1, "VX800", 5},  // other digits count as channel 1
        {"CH2 Tide", 2, "Tide", -1},
        {"CH1 VX800 Ser.No. abc", 1, "VX800", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelOfLine(c.line), c.channel) << c.line;
        const Lx560Channel info = ChannelInfoOf(c.line);
        EXPECT_EQ(info.Type, c.type) << c.line;
        EXPECT_EQ(info.Serial, c.serial) << c.line;
    }
    // A line whose CH is not followed by a digit, or that does not start with CH, belongs to no
    // channel and gives 0.
    EXPECT_EQ(ChannelOfLine("CHX"), 0);
    EXPECT_EQ(ChannelOfLine("Date 25-01-01"), 0);
}

// Of the two blocks the later one wins, and the channel lines after a menu line still belong to
// it.
TEST(Lx560Lines, StationBlockAmongTheLastFifteenLines) {
    std::deque<std::string> t = {"Station no: 3",          "Station name: Old",   "CH1 A Ser.No. 1",
                                 "Station no: 12",         "Station name: Fjord", "menu line",
                                 "CH1 VX800 Ser.No. 1234", "CH2 RM Ser.No. 77"};
    auto s = FindStationBlock(t);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Number, 12);
    EXPECT_EQ(s->Name, "Fjord");
    EXPECT_EQ(s->Channels[0].Type, "VX800");
    EXPECT_EQ(s->Channels[1].Serial, 77);

    // Eleven more lines bring the deque to 19, pushing both station headers out of the last
    // fifteen, so no block is found.
    for (int i = 0; i < 11; ++i)
        t.push_back("other");  // "Station no: 12" is now the 16th line from the end
    EXPECT_FALSE(FindStationBlock(t));
    // Without any "Station no:" line the result is empty.
    EXPECT_FALSE(FindStationBlock({"Menu", "F: dump"}));
}

// Only channel 1 is filled; channel 2 keeps its default values.
Lx560Station Fjord() {
    Lx560Station s;
    s.Number = 12;
    s.Name = "Fjord";
    s.Channels[0] = {"VX800", 1234};
    return s;
}

// Default name parts are all on and joined by underscores, ending in the timestamp; with all parts
// off the fixed name is used; with only channel and instrument number the timestamp is left out as
// well.
TEST(Lx560Names, TemplateParts) {
    Lx560NameParts all;
    EXPECT_EQ(Lx560FileName(all, Fjord(), 1, "20250101_120000"),
              "12_Fjord_CH1_VX800_1234_20250101_120000.txt");
    Lx560NameParts none{false, false, false, false, false, false};
    EXPECT_EQ(Lx560FileName(none, Fjord(), 1, "20250101_120000"), "LX560File.txt");
    Lx560NameParts some = none;
    some.ChannelNo = some.InstNo = true;
    EXPECT_EQ(Lx560FileName(some, Fjord(), 1, ""), "CH1_1234.txt");
}

// Station name and channel type come from the unit, so slashes and ".." must be gone from the file
// name for either channel.
TEST(Lx560Names, NamesFromTheUnitStayInTheFolder) {
    Lx560Station s = Fjord();
    s.Name = "../../../tmp/evil";
    s.Channels[1] = {"/etc/passwd", -1};
    for (const int ch : {1, 2}) {
        const std::string name = Lx560FileName({}, s, ch, "20250101_120000");
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
    }
}

// The first call creates the file with the three station header lines and then its lines; the
// second call only appends, without repeating the header.
TEST(Lx560Files, CreatedWithHeaderThenAppended) {
    test::TempDir dir;
    const std::string path = dir / "ch1.txt";
    std::string error;
    ASSERT_TRUE(AppendChannelFile(path, Fjord(), 1, {"Date 25-01-01 12:00", "CH1 T 7.1"}, error))
        << error;
    ASSERT_TRUE(AppendChannelFile(path, Fjord(), 1, {"CH1 T 7.2"}, error)) << error;
    EXPECT_EQ(test::ReadBytes(path),
              "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
              "Date 25-01-01 12:00\r\nCH1 T 7.1\r\nCH1 T 7.2\r\n");
    // A path in a folder that does not exist fails, and the error names that path.
    EXPECT_FALSE(AppendChannelFile(dir / "no/such/dir.txt", Fjord(), 1, {"x"}, error));
    EXPECT_NE(error.find("no/such/dir.txt"), std::string::npos);
}

}  // namespace
}  // namespace vx
