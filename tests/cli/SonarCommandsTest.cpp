// vx800 svp, lybin, sonar-format and gps run as a user runs them. The
// expected bytes are worked out by hand from the cast of support/ProfileCast
// and from the lines given.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "sim/GpsSim.h"
#include "sim/SampleSet.h"
#include "support/ProfileCast.h"
#include "support/RawFileSet.h"
#include "support/SeawaterReference.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Right-aligns text in a field of width by padding spaces on the left, and returns longer text
// unchanged. For example, R("1.20", 11) gives seven spaces then "1.20".
std::string R(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Removes trailing spaces only. Empty or all-space text gives an empty string.
std::string Trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Checksum as in NMEA: XOR of every byte after the first, written as "*" and two uppercase hex
// digits. For "$A" it gives "*41". Embedded CR and LF bytes are included, so callers pass the body
// without the "*" part.
std::string Sum(const std::string& sentence) {
    unsigned x = 0;
    for (std::size_t i = 1; i < sentence.size(); ++i)
        x ^= static_cast<unsigned char>(sentence[i]);
    const char* d = "0123456789ABCDEF";
    return std::string("*") + d[(x >> 4) & 15] + d[x & 15];
}

// Each test gets its own temporary dir with the profile cast at "CAST 1". The space in the name
// makes every command cope with spaces in paths. vx800 runs as a separate program.
class SonarCommandsTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string base;

    void SetUp() override {
        // No settings of the user's own: every choice at its default.
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        base = dir / "CAST 1";
        ASSERT_TRUE(test::WriteProfileCast(base));
    }
    test::ProgramRun Vx(std::vector<std::string> args) {
        return test::RunProgram(VX800_PATH, std::move(args));
    }
    // The command with standard input from a file holding `input`.
    test::ProgramRun VxWithInput(const std::string& input, const std::string& args) {
        test::WriteBytes(dir / "in.txt", input);
        return test::RunProgram("/bin/sh", {"-c", std::string("'") + VX800_PATH + "' " + args +
                                                      " < '" + (dir / "in.txt") + "'"});
    }
    // Runs svp on the cast's .VX8 file into dir/out and returns the bytes written. A non-zero
    // status fails the test, but the bytes are still returned.
    std::string Svp(std::vector<std::string> extra) {
        std::vector<std::string> args{"svp", base + ".VX8", "--out", dir / "out"};
        args.insert(args.end(), extra.begin(), extra.end());
        const test::ProgramRun r = Vx(args);
        EXPECT_EQ(r.Status, 0) << r.Output;
        return test::ReadBytes(dir / "out");
    }
};

TEST_F(SonarCommandsTest, EveryCommandAnswersHelpWithoutWritingAFile) {
    // Counts the entries in the temporary dir, so a file written by any help run would change the
    // count.
    const auto entries = [&] {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
            ++n;
        return n;
    };
    const int before = entries();
    for (const char* command : {"svp", "lybin", "sonar-format", "gps"}) {
        const test::ProgramRun r = Vx({command, "--help"});
        EXPECT_EQ(r.Status, 0) << command;
        EXPECT_NE(r.Output.find(std::string("usage: vx800 ") + command), std::string::npos)
            << r.Output;
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(SonarCommandsTest, AsvpWithTheHeaderGiven) {
    // Format 1 puts the given position (six decimals), radius and validity stamps in the header.
    // The file name has its space turned into "_", and the point count is 4.
    EXPECT_EQ(Svp({"--format", "1", "--asvp-lat", "-12.5", "--asvp-lon", "7.25", "--asvp-radius",
                   "250", "--asvp-from", "2026-05-14 09:00:00", "--asvp-to",
                   "2026-05-15 09:00:00"}),
              "( SoundVelocity 1.01 1234 202605140830 -12.500000 7.250000 250 202605140900 "
              "202605150900 CAST_1.VX8 P 4 )\r\n"
              "1.2    1490.1\r\n2.5    1489.5\r\n5.0    1485.0\r\n10.8   1481.3\r\n");
    // Without: the series' start position, radius 0, no time.
    EXPECT_EQ(Svp({"--format", "2", "--content", "up"}),
              "( SoundVelocity 1.01 1234 202605140830 60.391300 5.322100 0 0 0 CAST_1.VX8 P 2 )\r\n"
              "3.0    1484.01\r\n10.8   1481.26\r\n");
}

TEST_F(SonarCommandsTest, DctAndTheKongsbergDatagram) {
    // Format 0 puts depth, velocity and temperature in 11-wide right-aligned columns, with the
    // full base path in the header and a closing " 0  0  0 " line.
    EXPECT_EQ(Svp({"--format", "0"}),
              "CALC, VX810 S/N 1234 SOUND VELOCITY PROFILER\r\nSAMPLE RATE: 2 SECONDS\r\n"
              "DATE:26134 TIME:0830\r\nFILE NAME: " + base + " SERIES NO: 1\r\n"
              "DEPTH (M) VELOCITY (M/S)   TEMP (C)\r\n" +
                  R("1.20", 11) + " " + R("1490.12", 11) + " " + R("10.1", 11) + " \r\n" +
                  R("2.50", 11) + " " + R("1489.46", 11) + " " + R("9.9", 11) + " \r\n" +
                  R("5.00", 11) + " " + R("1485.04", 11) + " " + R("8.5", 11) + " \r\n" +
                  R("10.76", 11) + " " + R("1481.26", 11) + " " + R("7.3", 11) + " \r\n" +
                  " 0  0  0 \r\n");
    // The SDS01 block counts 6 entries: the 4 points plus the added surface and 12000 m rows. The
    // start position 60.3913 N, 5.3221 E is written in degrees and minutes: 0.3913 x 60 = 23.478
    // gives "6023.48" and 0.3221 x 60 = 19.326 gives "00519.33".
    std::string s01 = "$SDS01,01234,0006,083000,14,05,2026,"
                      "0.00,1490.12,10.12,35.01,\r\n1.20,1490.12,10.12,35.01,\r\n"
                      "2.50,1489.46,9.88,35.02,\r\n5.00,1485.04,8.54,35.10,\r\n"
                      "10.76,1481.26,7.26,35.20,\r\n12000.00,1481.26,7.26,35.20,\r\n"
                      "6023.48,N,00519.33,E,,,TRYX-SCTDc 810";
    // The checksum covers the whole block, embedded line ends included, and is followed by a
    // backslash and CRLF.
    EXPECT_EQ(Svp({"--format", "15"}), s01 + Sum(s01) + "\\\r\n");
}

// The set vx800sim make-sample writes (the demo's) records no sound
// velocity: it holds -999 there, and every profile format takes the
// Chen-Millero sound velocity of the point's salinity, temperature and
// pressure, as the generator of the set and the tests' own equations give it.
TEST_F(SonarCommandsTest, SampleSetWithoutSoundVelocityTakesItFromTheEquations) {
    const std::string sample = dir / "DEMO";
    const test::ProgramRun made =
        test::RunProgram(VX800SIM_PATH, {"make-sample", sample, "--casts", "1", "--records", "40"});
    ASSERT_EQ(made.Status, 0) << made.Output;
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 40;
    // Synthesizing with the same spec must give the records make-sample wrote, so the test can
    // compare sizes and recompute velocities.
    const std::vector<MeasRecord> generated = sim::SynthesizeCasts(spec).records;
    const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(sample);
    ASSERT_TRUE(raw);
    // No channel bit 0x10 in the set, and every record holds -999 for sound velocity.
    ASSERT_EQ(raw->ChannelFlags & 0x10, 0) << "no sound-velocity channel";
    ASSERT_EQ(raw->Records.size(), generated.size());
    for (const test::RawRecord& r : raw->Records)
        EXPECT_EQ(r.SoundVel, -999.0);

    // Each written (depth, sound velocity) pair must be that of a generated
    // measurement, in the order of the cast.
    const auto expectFromTheEquations = [&](const std::vector<std::array<std::string, 2>>& rows,
                                            int depthDecimals) {
        std::size_t k = 0;
        for (const auto& [depth, soundVel] : rows) {
            char d[32], c[32];
            for (; k < generated.size(); ++k) {
                const MeasRecord& g = generated[k];
                std::snprintf(d, sizeof d, "%.*f", depthDecimals, g.Pressure);
                std::snprintf(c, sizeof c, "%.2f",
                              ref::SoundVelocity(g.Salinity, g.Temperature, g.Pressure));
                if (depth == d && soundVel == c)
                    break;
            }
            EXPECT_LT(k, generated.size())
                << "no measurement at " << depth << " m has " << soundVel << " m/s";
        }
    };
    const auto svp = [&](const char* format) {
        const test::ProgramRun r =
            Vx({"svp", sample, "--format", format, "--out", dir / "sample.out"});
        EXPECT_EQ(r.Status, 0) << r.Output;
        return test::ReadBytes(dir / "sample.out");
    };

    // EM3000 SIS: a header line, then depth (1 decimal, 6 wide) and sound velocity.
    std::vector<std::array<std::string, 2>> rows;
    const std::string asvp = svp("2");
    // The header line is skipped. Depth is the first 6 characters with trailing spaces removed,
    // and velocity runs from column 7 to the CRLF. The last row's CRLF brings at to the end of the
    // text.
    for (std::size_t at = asvp.find("\r\n") + 2; at < asvp.size(); at = asvp.find("\r\n", at) + 2)
        rows.push_back(
            {Trimmed(asvp.substr(at, 6)), asvp.substr(at + 7, asvp.find("\r\n", at) - at - 7)});
    EXPECT_GT(rows.size(), 5u) << asvp;
    expectFromTheEquations(rows, 1);

    // The Kongsberg block: entries of depth, sound velocity, temperature and
    // salinity; the added surface and 12000 m entries copy their neighbours.
    rows.clear();
    const std::string block = svp("15");
    // Entries start right after the year field of the block's header line.
    std::size_t at = block.find(",2026,") + 6;
    for (std::size_t end; (end = block.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string entry = block.substr(at, end - at);
        const std::size_t comma = entry.find(',');
        // The entry with "TRYX" is the position line, so it ends the points.
        if (entry.find("TRYX") != std::string::npos)
            break;  // the position and the trailer
        // The added surface and 12000 m entries copy their neighbours and match no measurement at
        // those depths, so they are skipped.
        if (entry.rfind("0.00,", 0) == 0 || entry.rfind("12000.00,", 0) == 0)
            continue;
        rows.push_back({entry.substr(0, comma),
                        entry.substr(comma + 1, entry.find(',', comma + 1) - comma - 1)});
    }
    EXPECT_GT(rows.size(), 5u) << block;
    expectFromTheEquations(rows, 2);
}

TEST_F(SonarCommandsTest, SentencesCarryTheTimeGiven) {
    const auto line = [](const std::string& body) { return body + Sum(body) + "\r\n"; };
    // Format 12 gives one PTRYX sentence per point of the cast's table, stamped with the --now
    // time.
    EXPECT_EQ(Svp({"--format", "12", "--now", "2026-05-14 12:00:00"}),
              line("$PTRYX,40.11100,35.0120,10.1230,1.200,1490.123,2026/05/14,12:00:00") +
                  line("$PTRYX,40.02200,35.0200,9.8760,2.500,1489.456,2026/05/14,12:00:00") +
                  line("$PTRYX,39.01200,35.1000,8.5400,5.000,1485.040,2026/05/14,12:00:00") +
                  line("$PTRYX,38.10000,35.2000,7.2600,10.760,1481.260,2026/05/14,12:00:00"));
    // Format 17 with "all" also includes the bounce at 2.46 and the up-cast point at 3.00.
    // Velocity is written in mm/s as an integer: 1490.123 becomes 1490123.
    EXPECT_EQ(Svp({"--format", "17", "--content", "all"}),
              " 01.200 1490123\r\n 02.500 1489456\r\n 02.460 1489400\r\n 05.000 1485040\r\n"
              " 10.760 1481260\r\n 03.000 1484010\r\n");
}

// A receiver of SSP takes one profile per datagram: "all" (what the desktop
// preselects for SSP) gives it the down-cast of the cast's table, without the
// bounce at 2.46 and the way back up to 3.00; "up" gives it the up-cast.
TEST_F(SonarCommandsTest, SspHoldsOneCastWhateverTheContent) {
    const std::string tail = "6023.48,N,00519.33,E,,VX810-SCTDc 810-" + base + " \\\r\n";
    // SSP leaves the velocity field empty, gives temperature to three decimals and counts 0004
    // points.
    EXPECT_EQ(Svp({"--format", "3", "--content", "all"}),
              "$SDS20,00000,0004,083000,14,05,2026,1.20,,10.123,35.01,\r\n"
              "2.50,,9.876,35.02,\r\n5.00,,8.540,35.10,\r\n10.76,,7.260,35.20,\r\n" +
                  tail);
    const std::string up = Svp({"--format", "3", "--content", "up"});
    // The up-cast alone counts 0002.
    EXPECT_EQ(up.substr(0, 18), "$SDS20,00000,0002,") << up;
    EXPECT_EQ(up.substr(up.find(",2026,") + 6),
              "3.00,,8.010,35.15,\r\n10.76,,7.260,35.20,\r\n" + tail);
}

// Status 2 means a usage error and 1 means a failure while running. Each case's message must
// appear in the output, and no failing case may create dir/x.
TEST_F(SonarCommandsTest, WhatItRefuses) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Format 18 is refused while 17 above is accepted, which bounds the svp formats.
    const std::vector<Case> cases = {
        {{"svp", base, "--format", "18", "--out", dir / "x"}, 2, "--format is a number"},
        {{"svp", base, "--out", dir / "x"}, 2, "--format K is needed"},
        {{"svp", base, "--format", "1"}, 2, "--out OUT is needed"},
        {{"svp", dir / "nope", "--format", "1", "--out", dir / "x"}, 1, "no such file"},
        {{"svp", base, "--format", "1", "--out", dir / "x", "--series", "2"}, 1, "no series 2"},
        {{"svp", base, "--format", "1", "--out", dir / "x", "--asvp-from", "2026-05-15 00:00:00",
          "--asvp-to", "2026-05-14 00:00:00"},
         2, "Valid-to is before Valid-from."},
        {{"svp", base, "--format", "1", "--out", dir / "no folder/x"}, 1, "no folder"},
        {{"sonar-format", "--format", "10"}, 2, "--format is a number from 0 to 9"},
        {{"gps", "--count", "1"}, 2, "give either --udp PORT or --port DEVICE"},
        {{"gps", "--port", dir / "no such device", "--count", "1"}, 1, "cannot be opened"},
    };
    for (const Case& c : cases) {
        const test::ProgramRun r = Vx(c.args);
        EXPECT_EQ(r.Status, c.status) << c.says << "\n" << r.Output;
        EXPECT_NE(r.Output.find(c.says), std::string::npos) << r.Output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));

    const std::string pressureOnly = dir / "press";
    // This cast, written with flags 0x8, must be refused as having no sound velocity.
    ASSERT_TRUE(test::WriteProfileCast(pressureOnly, 0x8));
    const test::ProgramRun r =
        Vx({"svp", pressureOnly, "--format", "0", "--out", dir / "x"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Output.find("No sound velocity data in file!"), std::string::npos) << r.Output;
}

TEST_F(SonarCommandsTest, LybinFileOfTheDownCast) {
    // The --now time fills both GENERATED and LASTUPDATED, and everything before STARTDATE is
    // fixed text with CRLF line ends.
    const test::ProgramRun r = Vx({"lybin", base, "--out", dir / "Bathy data.xml", "--now",
                                   "2026-05-15 12:00:01", "--observer", "A & B"});
    ASSERT_EQ(r.Status, 0) << r.Output;
    const std::string text = test::ReadBytes(dir / "Bathy data.xml");
    EXPECT_EQ(text.substr(0, text.find("    <STARTDATE>")),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
              "<!DOCTYPE BATHYFILE SYSTEM \"BATHYFILE.DTD\">\r\n<BATHYFILE>\r\n  <FILEINFO>\r\n"
              "    <FORMATVERSION> 1.0 </FORMATVERSION>\r\n"
              "    <GENERATED> 2026-05-15, 12:00:01 </GENERATED>\r\n"
              "    <LASTUPDATED> 2026-05-15, 12:00:01 </LASTUPDATED>\r\n  </FILEINFO>\r\n"
              "  <BATHYPROFILE>\r\n");
    // The observer's "&" is escaped for XML. The down-cast gives 5 depths.
    EXPECT_NE(text.find("    <OBSERVER> A &amp; B </OBSERVER>\r\n"), std::string::npos);
    EXPECT_NE(text.find("    <NUMDEPTHS> 5 </NUMDEPTHS>\r\n"), std::string::npos);

    const std::string noSoundVel = dir / "nosv";
    // A cast written with flags 0xF must be refused by lybin with its instrument message.
    ASSERT_TRUE(test::WriteProfileCast(noSoundVel, 0xF));
    const test::ProgramRun refused = Vx({"lybin", noSoundVel, "--out", dir / "b.xml"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Output.find("Only valid for instruments with Salinity,"), std::string::npos);
}

TEST_F(SonarCommandsTest, SonarFormatTurnsLinesIntoSentences) {
    // The "Menu:" and "N0002P 023" lines are no data lines and give no output, so two data lines
    // give two rows.
    const std::string lines =
        "N0001T  10.123P   12.300S 35.01C 40.11c 1490.12\r\nMenu:\r\nN0002P 023\r\n"
        "N0003T  10.123P   13.500S 35.01C 40.11c 1491.25";
    // Format 1 writes C 40.11 as 4.01100, a tenth of it, and P as depth 12.300.
    EXPECT_EQ(VxWithInput(lines, "sonar-format --format 1").Output,
              " 10.1230, 4.01100,  12.300,  35.0100, 1490.120\r\n"
              " 10.1230, 4.01100,  13.500,  35.0100, 1491.250\r\n");
    // c 1490.12 x 8 = 11920.96 -> 0x2E91; depth 12 = 0x000C; 0x2E91 ^ 0x45A8 ^ 0x000C = 0x6B35.
    EXPECT_EQ(VxWithInput(lines.substr(0, 49), "sonar-format --format 0").Output,
              std::string("\x10\x02\xAA\x55\x2E\x91\x00\x0C\x6B\x35\x10\x03", 12));
    // Format 5 rewrites bare LF line ends as CRLF and keeps empty lines.
    EXPECT_EQ(VxWithInput("a\nb\r\n\r\n", "sonar-format --format 5").Output,
              "a\r\nb\r\n\r\n");
    const std::string tryx =
        "$PTRYX,40.11000,35.0100,10.1230,12.300,1490.120,2026/05/14,12:00:00";
    EXPECT_EQ(VxWithInput(lines.substr(0, 49),
                          "sonar-format --format 4 --now '2026-05-14 12:00:00'")
                  .Output,
              tryx + Sum(tryx) + "\r\n");
    // --position 60.5,-5.25 becomes 60 degrees 30 minutes N and 5 degrees 15 minutes W, and the
    // pressure gives the depth 12.30.
    const std::string s01 = "$SDS01,00000,0001,120000,14,05,2026,12.30,1490.12,10.12,35.01,\r\n"
                            "6030.00,N,00515.00,W,,,TRYX-SCTDc";
    EXPECT_EQ(VxWithInput(lines.substr(0, 49),
                          "sonar-format --format 7 --now '2026-05-14 12:00:00' "
                          "--position 60.5,-5.25")
                  .Output,
              s01 + Sum(s01) + "\\\r\n");
}

TEST_F(SonarCommandsTest, GpsPositionsFromATalkerOnAPseudoTerminal) {
    // The simulator announces its pseudo-terminal path. vx800 reads two fixes there and prints
    // each in degrees and minutes with four decimals.
    test::SimProcess gps(VX800SIM_PATH, {"gps", "--pty", "--rate", "10"});
    ASSERT_TRUE(gps.Started());
    const std::optional<std::string> path = gps.Announced("pty");
    ASSERT_TRUE(path);
    const test::ProgramRun r = Vx({"gps", "--port", *path, "--count", "2"});
    EXPECT_EQ(r.Status, 0) << r.Output;
    // The talker's default fix, 60.3913 N 5.3221 E.
    EXPECT_EQ(r.Output, "60 23.4780 N 5 19.3260 E\n60 23.4780 N 5 19.3260 E\n");
}

TEST_F(SonarCommandsTest, GpsPositionsByUdp) {
    // A port of the system's choice, free again for the command.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(probe);

    // done is set by the command's thread once the run has returned, and it ends the send loop.
    std::atomic<bool> done{false};
    test::ProgramRun r;
    std::thread command([&] {
        r = Vx({"gps", "--udp", std::to_string(ntohs(a.sin_port)), "--count", "1", "--sentence",
                "RMC"});
        done = true;
    });
    sim::GpsOptions o;
    o.talker = "GN";
    o.latitude = -0.5;
    o.longitude = -179.25;
    // One RMC-style fix from the "GN" talker at -0.5, -179.25, sent as it is by each datagram.
    const std::string fix = sim::GpsSim(o).Fix(0);
    // The command listens once it has started; the talker goes on until it heard.
    const int tx = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The fix is resent every 20 ms because datagrams sent before the command binds are lost. The
    // 20 s deadline ends the loop if the command never finishes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        ::sendto(tx, fix.data(), fix.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(tx);
    // r is read only after join, so the thread's write to it is complete.
    command.join();
    EXPECT_EQ(r.Status, 0) << r.Output;
    // -0.5 gives 0 degrees 30 minutes S, and -179.25 gives 179 degrees 15 minutes W.
    EXPECT_EQ(r.Output, "0 30.0000 S 179 15.0000 W\n");
}

}  // namespace
}  // namespace vx
