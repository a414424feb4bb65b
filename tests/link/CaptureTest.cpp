/*
 * Tests the text form of recorded line traffic. Each chunk becomes one line: a time in
 * milliseconds, R or W, a space, and the bytes with escapes. ParseCapture turns such text back
 * into chunks, skipping comment and blank lines and accepting CRLF. It reports a faulty line by
 * its number and a reason. The writer stamps each chunk with the time since the writer was created
 * and opens the text with its own header lines.
 */
#include "link/Capture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vx {
namespace {

TEST(Capture, EveryByteValueSurvivesTheRoundTrip) {
    // One chunk holds all 256 byte values. The others hold a trailing space, an empty write, and
    // text with literal backslashes, so the formatter must escape every one of these for the round
    // trip to come back equal.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::vector<CaptureChunk> chunks = {
        {0, CaptureDir::Write, "I"},
        {290, CaptureDir::Read, all},
        {290, CaptureDir::Read, "ends in a space "},
        {300, CaptureDir::Write, ""},
        {1200, CaptureDir::Read, "\\x41 is not an escape here\\"},
    };
    std::string text = "# vx800 capture\n";
    for (const auto& c : chunks)
        text += FormatCaptureLine(c) + "\n";

    const CaptureParse parsed = ParseCapture(text);

    ASSERT_TRUE(parsed.Ok()) << parsed.Error;
    EXPECT_EQ(parsed.Chunks, chunks);
    // Nothing in a line may break it or vanish from its end.
    for (const auto& c : chunks) {
        const std::string line = FormatCaptureLine(c);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        EXPECT_NE(line.back(), ' ');
    }
}

TEST(Capture, WriterStampsChunksWithTheWaitersTime) {
    VirtualWaiter w;
    w.WallClock().Advance(5000);
    std::ostringstream out;
    // Stamps count from the writer's creation, so with 5000 ms already on the clock the first
    // chunk is at 0 and the second at 290.
    CaptureWriter capture(out, w, w.WallClock());
    capture.Record(CaptureDir::Write, "I");
    w.Sleep(290);
    capture.Record(CaptureDir::Read, "\r\nVX800\r\n");

    EXPECT_EQ(out.str(),
              "# vx800 capture\n"
              "# start 2025.01.01-12:00:05.000\n"
              "0 W I\n"
              "290 R \\r\\nVX800\\r\\n\n");
}

TEST(Capture, AcceptsWindowsLineEndsCommentsAndBlankLines) {
    const CaptureParse p = ParseCapture("# c\r\n\r\n10 W I\r\n20 R a\\tb\r\n");
    ASSERT_TRUE(p.Ok()) << p.Error;
    const std::vector<CaptureChunk> expected = {{10, CaptureDir::Write, "I"},
                                                {20, CaptureDir::Read, "a\tb"}};
    EXPECT_EQ(p.Chunks, expected);
}

TEST(Capture, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"abc R x\n", 1, "no time"},
        {"-5 R x\n", 1, "no time"},
        {"10 X y\n", 1, "R or W"},
        {"10\n", 1, "R or W"},
        {"10 Rx\n", 1, "space before"},
        {"# ok\n10 R \\q\n", 2, "unknown escape"},
        {"10 R \\x4\n", 1, "two hex digits"},
        {"10 R \\xG1\n", 1, "two hex digits"},
        {"10 R a\\\n", 1, "backslash ends"},
        {"20 R a\n10 W b\n", 2, "goes back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CaptureParse p = ParseCapture(c.text);
        EXPECT_EQ(p.ErrorLine, c.line);
        EXPECT_NE(p.Error.find(c.why), std::string::npos) << p.Error;
    }
}

}  // namespace
}  // namespace vx
