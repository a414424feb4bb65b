// vx800 lx560 against the simulated LX560 unit on a pseudo-terminal: the
// channel files hold what the unit's store holds, and names the unit sends
// never lead out of the chosen folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/Lx560Sim.h"
#include "support/ScopedEnv.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Every file below `root`, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& root) {
    // Collects the path of every non-directory entry at any depth below root, relative to root.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (!e.is_directory())
            out.push_back(std::filesystem::relative(e.path(), root).string());
    // Directory iteration order is unspecified, so the names are sorted: the CH1 file then comes
    // before the CH2 file, and the tests index them as files[0] and files[1].
    std::sort(out.begin(), out.end());
    return out;
}

// A channel file as the unit's store makes it: the three header lines, then
// the "Date" lines and that channel's lines, up to (without) "End".
std::string ExpectedFile(const sim::Lx560Options& unit, int channel) {
    // Channels are numbered from 1 and the option arrays from 0, so channel 2 reads channelType[1]
    // and channelSerial[1].
    const std::size_t k = static_cast<std::size_t>(channel - 1);
    std::string text = "Station no: " + std::to_string(unit.stationNumber) + "\r\n" +
                       "Station name: " + unit.stationName + "\r\n" + "CH" +
                       std::to_string(channel) + " " + unit.channelType[k] + " Ser.No. " +
                       std::to_string(unit.channelSerial[k]) + "\r\n";
    // The trailing space keeps channel 1 from also taking the lines of a channel such as "CH12".
    const std::string mine = "CH" + std::to_string(channel) + " ";
    // Date lines are shared by every channel, so each file gets all of them, in the store's order,
    // alongside only its own channel's lines; each line ends in CRLF.
    for (const std::string& l : sim::Lx560StoredLines(unit))
        if (l.rfind("Date", 0) == 0 || l.rfind(mine, 0) == 0)
            text += l + "\r\n";
    return text;
}

TEST(Lx560CommandIntegration, ChannelFilesHoldTheUnitsStoredReadings) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    std::filesystem::create_directory(dir / "out");
    test::SimProcess sim(VX800SIM_PATH,
                         {"instrument", "--pty", "--lx560", "--station-name", "Fjord"});
    // The simulator reports the pseudo-terminal it opened; without it there is no port to pass to
    // the program.
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    const test::ProgramRun run =
        test::RunProgram(VX800_PATH, {"lx560", "--port", *path, "--out", dir / "out"});
    ASSERT_EQ(run.Status, 0) << run.Output;

    // These must match the simulator's command line: default options plus the station name given
    // with --station-name.
    sim::Lx560Options unit;  // what the simulator was started with
    unit.stationName = "Fjord";
    const std::vector<std::string> files = FilesBelow(dir / "out");
    ASSERT_EQ(files.size(), 2u);
    // 12_Fjord_CH1_VX800_1234_yyyymmdd_hhnnss.txt
    EXPECT_EQ(files[0].rfind("12_Fjord_CH1_VX800_1234_", 0), 0u) << files[0];
    EXPECT_EQ(files[1].rfind("12_Fjord_CH2_RM_77_", 0), 0u) << files[1];
    EXPECT_EQ(files[0].size(), std::string("12_Fjord_CH1_VX800_1234_20250101_120000.txt").size());
    EXPECT_EQ(test::ReadBytes(dir / ("out/" + files[0])), ExpectedFile(unit, 1));
    EXPECT_EQ(test::ReadBytes(dir / ("out/" + files[1])), ExpectedFile(unit, 2));
    // The program's output names the path of each file it wrote.
    EXPECT_NE(run.Output.find(dir / ("out/" + files[0])), std::string::npos) << run.Output;
}

TEST(Lx560CommandIntegration, ThroughASatelliteModemWithAcknowledgements) {
    // The link holds the unit after every 2 lines until "*" comes: without
    // the acknowledgements the download would stop after its second line.
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    std::filesystem::create_directory(dir / "out");
    test::SimProcess sim(VX800SIM_PATH, {"modem", "--pty", "--dial-to", "lx560", "--iridium",
                                         "--ack-lines", "2", "--station-name", "Fjord"});
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    // The same unit is reached by dialling through the modem, and the files must come out just as
    // they do over the direct link.
    const test::ProgramRun run =
        test::RunProgram(VX800_PATH, {"lx560", "--port", *path, "--out", dir / "out", "--dial",
                                      "0088160000000", "--iridium", "--idle", "5"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    sim::Lx560Options unit;
    unit.stationName = "Fjord";
    const std::vector<std::string> files = FilesBelow(dir / "out");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(test::ReadBytes(dir / ("out/" + files[0])), ExpectedFile(unit, 1));
    EXPECT_EQ(test::ReadBytes(dir / ("out/" + files[1])), ExpectedFile(unit, 2));
}

TEST(Lx560CommandIntegration, NamesFromTheUnitStayInTheFolder) {
    struct Case {
        const char* legend;
        std::string name, type;
    } cases[] = {
        {"climbing out", "../../escape", "../.."},
        {"absolute", "/tmp/escape", "/etc/passwd"},
        {"dots only", "..", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        // Each case gets a fresh folder and simulator, so a file left by one case cannot count
        // toward the next.
        test::TempDir dir;
        test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
        // The output folder sits two levels down, so a name that climbs with "../.." would still
        // land inside the temporary folder, where FilesBelow sees it.
        std::filesystem::create_directories(dir / "a/b/out");
        test::SimProcess sim(VX800SIM_PATH, {"instrument", "--pty", "--lx560", "--station-name",
                                             c.name, "--instrument-type", c.type});
        const std::optional<std::string> path = sim.Announced("pty");
        ASSERT_TRUE(path);
        const test::ProgramRun run =
            test::RunProgram(VX800_PATH, {"lx560", "--port", *path, "--out", dir / "a/b/out"});
        ASSERT_EQ(run.Status, 0) << run.Output;
        // The listing starts at the temporary folder's root, not at the output folder, so a file
        // written outside the output folder is caught here.
        const std::vector<std::string> files = FilesBelow(dir.Path());
        ASSERT_EQ(files.size(), 2u);
        for (const std::string& f : files)
            EXPECT_EQ(f.rfind("a/b/out/", 0), 0u) << f;
        // "a/b/out/" is 8 characters long, so any further '/' would mean a subfolder made from the
        // unit's name.
        for (const std::string& f : files)
            EXPECT_EQ(f.find('/', 8), std::string::npos) << f;
        // The text in the files is the unit's own.
        sim::Lx560Options unit;
        unit.stationName = c.name;
        unit.channelType[0] = c.type;
        EXPECT_EQ(test::ReadBytes(dir / files[0]), ExpectedFile(unit, 1));
        // The absolute-name case would have written here, which lies outside the temporary folder.
        EXPECT_FALSE(std::filesystem::exists("/tmp/escape"));
    }
}

TEST(Lx560CommandIntegration, AnInstrumentWithoutAUnitIsNoStation) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // Without --lx560 the simulated instrument has no station block to send.
    test::SimProcess sim(VX800SIM_PATH, {"instrument", "--pty"});
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    const test::ProgramRun run =
        test::RunProgram(VX800_PATH, {"lx560", "--port", *path, "--out", dir.Path()});
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("no station block"), std::string::npos) << run.Output;
    // A refused download leaves nothing at all under the temporary folder.
    EXPECT_TRUE(FilesBelow(dir.Path()).empty());
}

}  // namespace
}  // namespace vx
