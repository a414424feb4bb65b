// A pressure burst captured from a pseudo-terminal into a ".burst" file and
// imported by vx800 import as one series: pressures in decibar, five a second.
#include "cli/BurstCommand.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "support/RawFileSet.h"
#include "support/ScopedEnv.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// One PSI is 6894.757293168 Pa, a decibar 10 000 Pa.
constexpr double kDecibarPerPsi = 0.6894757293168;

// Opens a pseudo-terminal pair and keeps the path of its slave side. path stays empty if openpty
// fails, and the destructor closes only the descriptors that were opened. The test writes to
// master as the instrument, while the capture opens path.
struct Pty {
    Pty() {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = name;
    }
    ~Pty() {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

TEST(BurstCommandIntegration, CapturedBurstImportsAsOneSeriesInDecibar) {
    struct Case {
        const char* legend;
        cli::BurstOptions options;
        std::string head;                // the second line of the file
        std::vector<std::string> lines;  // what the instrument sends
        std::vector<double> decibar;     // what the set must hold
    };
    const auto with = [](BurstFormat f, BurstUnit u, int instrument) {
        cli::BurstOptions o;
        o.Format = f;
        o.Unit = u;
        o.Instrument = instrument;
        return o;
    };
    // In the VX800 case Bar is passed, yet the header line says Decibar and the values come
    // through as sent. The "noise" line yields no record. Digi in bar is multiplied by ten, so
    // 12.5 bar becomes 125 dbar; Digi in PSI is multiplied by kDecibarPerPsi.
    Case cases[] = {
        {"VX800 pressures after P",
         with(BurstFormat::Vx800, BurstUnit::Bar, 1234),  // the unit is always decibar
         "VX800 Decibar:",
         {"P 10.25", "noise", "P 10.50", "P 10.75"},
         {10.25, 10.50, 10.75}},
        {"Digi in bar",
         with(BurstFormat::Digi, BurstUnit::Bar, 77),
         "Digi Bar:",
         {"*0001 12.5", "*0002 12.6"},
         {125.0, 126.0}},
        {"Digi in PSI",
         with(BurstFormat::Digi, BurstUnit::Psi, 5),
         "Digi PSI:",
         {"*0001 100", "*0002 200"},
         {100 * kDecibarPerPsi, 200 * kDecibarPerPsi}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.legend);
        test::TempDir dir;
        test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
        Pty pty;
        ASSERT_FALSE(pty.path.empty());
        c.options.Device = pty.path;
        c.options.File = dir / "cast.burst";
        c.options.Seconds = 60;
        c.options.Idle = 1;
        std::string sent;
        for (const std::string& l : c.lines)
            sent += l + "\r\n";
        std::thread instrument;
        // The callback runs once the capture is listening. The writer thread is started only then,
        // so no byte is sent before the port is read. joinable guards the join in case
        // CaptureBurst returned without ever calling it.
        const int status = cli::CaptureBurst(c.options, false, [&] {
            // The instrument starts its burst once the capture listens.
            instrument = std::thread([&] {
                EXPECT_EQ(::write(pty.master, sent.data(), sent.size()),
                          static_cast<ssize_t>(sent.size()));
            });
        });
        if (instrument.joinable())
            instrument.join();
        ASSERT_EQ(status, 0);

        const std::string text = test::ReadBytes(dir / "cast.burst");
        // The file must begin with the fixed title line and the format-and-unit line. The sent
        // lines must follow unchanged, CR LF endings included, after ";" and the instrument
        // number.
        EXPECT_EQ(text.rfind("Burst data from TRYX instrument\r\n" + c.head, 0), 0u) << text;
        EXPECT_NE(text.find(";" + std::to_string(c.options.Instrument) + "\r\n" + sent),
                  std::string::npos)
            << text;

        const test::ProgramRun run =
            test::RunProgram(VX800_PATH, {"import", dir / "cast.burst", "--out", dir / "CAST"});
        ASSERT_EQ(run.Status, 0) << run.Output;
        const std::optional<test::RawFileSet> set = test::ReadRawFileSet(dir / "CAST");
        ASSERT_TRUE(set);
        // The record count must equal the expected pressures; this is what shows that the VX800
        // "noise" line was dropped.
        ASSERT_EQ(set->Records.size(), c.decibar.size());
        for (std::size_t i = 0; i < c.decibar.size(); ++i)
            EXPECT_NEAR(set->Records[i].Pressure, c.decibar[i], 1e-4) << i;
    }
}

// The burst command adds ".burst" to --out. It must find old.burst already there, exit with a
// message naming --replace, and leave the file's content "mine" untouched.
TEST(BurstCommandIntegration, AnExistingFileIsKeptUnlessReplaced) {
    test::TempDir dir;
    test::WriteBytes(dir / "old.burst", "mine");
    const test::ProgramRun run = test::RunProgram(
        VX800_PATH, {"burst", "--port", "/dev/null", "--out", dir / "old", "--seconds", "1"});
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("--replace"), std::string::npos) << run.Output;
    EXPECT_EQ(test::ReadBytes(dir / "old.burst"), "mine");
}

}  // namespace
}  // namespace vx
