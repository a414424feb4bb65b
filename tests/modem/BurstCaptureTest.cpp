// Burst files: the header and the capture, read back by the burst reader.
#include "modem/BurstCapture.h"

#include <gtest/gtest.h>

#include "link/BurstFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Noon on 1 January 2025, the time every header below carries; in the header it reads
// "20250101-120000".
const TDateTime kNoon = *EncodeDateTime({2025, 1, 1, 12, 0, 0, 0});

// The header is two CRLF-ended lines: a fixed greeting, then the format and unit, a colon, the
// start as yyyymmdd-hhmmss, a semicolon and the instrument number.
TEST(BurstFile, Header) {
    EXPECT_EQ(BurstHeader(BurstFormat::Digi, BurstUnit::Bar, kNoon, 1234),
              "Burst data from TRYX instrument\r\nDigi Bar:20250101-120000;1234\r\n");
    // A VX800 burst is always in decibar.
    EXPECT_EQ(BurstHeader(BurstFormat::Vx800, BurstUnit::Psi, kNoon, 7),
              "Burst data from TRYX instrument\r\nVX800 Decibar:20250101-120000;7\r\n");
}

// Each burst line is turned into decibar by the header's unit: a Digi line is "*0001" and a value,
// a VX800 line is "P" and a value.
TEST(BurstFile, PressuresInDecibar) {
    struct Case {
        std::string head, line;
        double dbar;
    };
    // One bar is ten decibar, so 12.5 gives 125; one psi is about 6894.76 Pa and one decibar 1e4
    // Pa, so 100 psi gives about 68.95.
    const Case cases[] = {
        {"Digi Bar", "*0001 12.5", 125.0},
        // A pound-force (0.45359237 kg x 9.80665 m/s2) per square inch (0.0254 m)^2.
        {"Digi PSI", "*0001 100", 100 * 0.45359237 * 9.80665 / (0.0254 * 0.0254) / 1e4},
        {"Digi Decibar", "*0001 3.25", 3.25},
        {"VX800 Decibar", "P10.5", 10.5},
        {"VX800 Bar", "P10.5", 10.5},  // the unit of a VX800 burst is decibar
    };
    for (const Case& c : cases) {
        const BurstRecording d = ReadBurstFile("Burst data from TRYX instrument\r\n" + c.head +
                                               ":20250101-120000;1234\r\n" + c.line + "\r\n");
        ASSERT_TRUE(d.Ok) << c.head << ": " << d.Error;
        ASSERT_EQ(d.Pressures.size(), 1u) << c.head;
        // With a tolerance of 1e-12 the reader must use exactly the constants of the case, not a
        // rounded factor.
        EXPECT_NEAR(d.Pressures[0], c.dbar, 1e-12) << c.head;
        EXPECT_EQ(d.InstrumentNo, 1234);
    }
}

// Lines that do not parse in the header's format are skipped without failing the read: "noise",
// the Digi line and "Px" are dropped, leaving 1, 2, 3. Bare LF line ends are read as well as CRLF.
TEST(BurstFile, OnlyTheLinesOfItsFormatOneEveryFifthOfASecond) {
    const BurstRecording d = ReadBurstFile(
        "Burst data from TRYX instrument\nVX800 Decibar:20250101-120000;5\n"
        "P1\nnoise\n*0001 9\nP2\nPx\nP3\n");
    ASSERT_TRUE(d.Ok) << d.Error;
    ASSERT_EQ(d.Pressures, (std::vector<double>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(d.Start, kNoon);
    // Each kept measurement stands for 0.2 s after Start, so the three here span 0.6 s.
    EXPECT_DOUBLE_EQ(kBurstSecondsPerMeasurement, 0.2);
}

TEST(BurstFile, AtMostOneHundredThousandMeasurements) {
    std::string text = "Burst data from TRYX instrument\r\nVX800 Decibar:20250101-120000;5\r\n";
    for (int i = 0; i < 100010; ++i)
        text += "P1\r\n";
    // 100010 valid lines give exactly 100000 pressures: past the cap, lines are dropped and the
    // read still succeeds.
    EXPECT_EQ(ReadBurstFile(text).Pressures.size(), 100000u);
}

TEST(BurstFile, BadHeadersAreRefused) {
    // These are refused in turn: empty text, a wrong first line, a second line without colon and
    // full time, an unknown format, an unknown unit, and month 13.
    const char* heads[] = {"",
                           "Something else\r\nVX800 Decibar:20250101-120000;5\r\n",
                           "Burst data from TRYX instrument\r\nVX800 Decibar 20250101;5\r\n",
                           "Burst data from TRYX instrument\r\nAnalog Bar:20250101-120000;5\r\n",
                           "Burst data from TRYX instrument\r\nDigi kPa:20250101-120000;5\r\n",
                           "Burst data from TRYX instrument\r\nDigi Bar:20251301-120000;5\r\n"};
    for (const char* h : heads) {
        const BurstRecording d = ReadBurstFile(h);
        EXPECT_FALSE(d.Ok) << h;
        EXPECT_FALSE(d.Error.empty()) << h;
    }
}

// Start writes the header, Chars appends received text unchanged, and Stop closes the file. A CR
// and its LF split over two Chars calls must still come out as one CRLF.
TEST(BurstFile, CaptureWritesHeaderAndEveryCharacter) {
    test::TempDir dir;
    BurstCapture capture;
    std::string error;
    ASSERT_TRUE(
        capture.Start(dir / "a.burst", BurstFormat::Vx800, BurstUnit::Decibar, kNoon, 9, error))
        << error;
    capture.Chars("P1.5\r");
    capture.Chars("\nP2.5\r\n");
    ASSERT_TRUE(capture.Stop(error)) << error;
    const std::string text = test::ReadBytes(dir / "a.burst");
    EXPECT_EQ(text,
              BurstHeader(BurstFormat::Vx800, BurstUnit::Decibar, kNoon, 9) + "P1.5\r\nP2.5\r\n");
    EXPECT_EQ(ReadBurstFile(text).Pressures, (std::vector<double>{1.5, 2.5}));
    // Start fails in a directory that does not exist, and the error names the path.
    EXPECT_FALSE(capture.Start(dir / "no/such/a.burst", BurstFormat::Vx800, BurstUnit::Decibar,
                               kNoon, 9, error));
    EXPECT_NE(error.find("no/such/a.burst"), std::string::npos);
}

}  // namespace
}  // namespace vx
