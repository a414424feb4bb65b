// vx800 stations changing the table while another program holds it: a
// scheduler in this test's process is reading a station while the built
// vx800 adds, edits and removes stations as separate processes. Neither
// side's change may be lost. And a listing writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "data/Interfaces.h"
#include "link/Waiter.h"
#include "stations/AlertStateFile.h"
#include "stations/StationReader.h"
#include "support/ScopedEnv.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

// Stations that never answer: a read ends with a failed connection.
class SilentStations final : public PageFetcher {
  public:
    void Request(const std::string& host, const std::string&, const std::string&,
                 const std::string&) override {
        pending_ = true;
        hosts.push_back(host);
    }
    bool Pending() const override { return pending_; }
    bool Done() const override { return true; }
    PageResponse Take() override {
        pending_ = false;
        return {};
    }
    std::vector<std::string> hosts;

  private:
    bool pending_ = false;
};

// A home of its own for vx800 (settings, notices, the default table).
struct Home {
    test::TempDir dir;
    test::ScopedEnv home{"HOME", dir / "home"};
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "home/.config"};
    test::ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir / "etc-xdg"};
    test::ScopedEnv data{"XDG_DATA_HOME", dir / "home/.local/share"};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir / "run"};
    const std::string db = dir / "table.DBS";
    Home() {
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(dir / "run");
    }
    void Vx800(std::vector<std::string> args) const {
        args.insert(args.begin(), {"stations", "--db", db});
        const test::ProgramRun run = test::RunProgram(VX800_PATH, args);
        ASSERT_EQ(run.Status, 0) << run.Output;
    }
};

StationStoredRecord Station(const Home& h, const std::string& name, const std::string& host,
                            TDateTime next) {
    StationStoredRecord s;
    s.Name = name;
    s.Host = host;
    s.Folder = h.dir / (name + "/");
    s.Prefix = name;
    s.Active = true;
    s.NextRead = next;
    return s;
}

void WriteTable(const Home& h, std::initializer_list<StationStoredRecord> entries) {
    StationTable t;
    for (const auto& s : entries)
        t.push_back({s, {}});
    std::string error;
    ASSERT_TRUE(SaveStationFile(h.db, t, error)) << error;
}

std::vector<std::string> Names(const StationTable& t) {
    std::vector<std::string> names;
    for (const StationEntry& e : t)
        names.push_back(e.S.Name);
    return names;
}

std::unique_ptr<StationReader> ReaderOf(const Clock& clock, PageFetcher& fetcher,
                                        AlertRules& rules) {
    return std::make_unique<StationReader>(
        clock, fetcher, [](const std::atomic<bool>&) { return std::unique_ptr<FtpClient>(); },
        rules);
}

TEST(StationsCommand, ChangesOfAnotherProgramSurviveTheEndOfARead) {
    Home h;
    const VirtualClock clock;
    const TDateTime start = clock.Now();
    WriteTable(h, {Station(h, "Fjord", "10.0.0.1", start)});
    SilentStations stations;
    NoAlertRules rules;
    const auto reader = ReaderOf(clock, stations, rules);
    ASSERT_TRUE(reader->Load(h.db));
    reader->Step();
    ASSERT_EQ(reader->Reading(), 0);

    // While Fjord is being read, another program adds Bay and moves Fjord.
    h.Vx800(
        {"add", "--name", "Bay", "--type", "T55", "--host", "10.0.0.2", "--folder", h.dir / "bay"});
    h.Vx800({"edit", "Fjord", "--host", "10.0.0.9:8080"});
    reader->Step();  // the read ends (no connection) and the table is written
    ASSERT_EQ(reader->Reading(), -1);

    StationFileLoad file = LoadStationFile(h.db);
    ASSERT_EQ(Names(file.Table), (std::vector<std::string>{"Fjord", "Bay"}));
    EXPECT_EQ(file.Table[0].S.Host, "10.0.0.9:8080");
    // The read's own change: tried again a minute on.
    EXPECT_NEAR(file.Table[0].S.NextRead, start + kMinute, 1e-9);
    EXPECT_EQ(Names(reader->Table()), Names(file.Table));
    EXPECT_EQ(reader->Table()[0].R.Result, kResConnectFailed);

    // Bay removed by the other program stays removed when this one writes next.
    h.Vx800({"remove", "Bay"});
    reader->ReadAll();
    file = LoadStationFile(h.db);
    ASSERT_EQ(Names(file.Table), std::vector<std::string>{"Fjord"});
    EXPECT_EQ(file.Table[0].S.NextRead, clock.Now());
    EXPECT_EQ(file.Table[0].S.Host, "10.0.0.9:8080");
}

TEST(StationsCommand, TheSchedulerReadsStationsAddedOrEditedWhileItRuns) {
    Home h;
    // vx800 makes a new or reactivated station due at its own "now", the real time.
    const VirtualClock clock(SystemClock().Now() + 1);
    WriteTable(h, {Station(h, "Fjord", "10.0.0.1", clock.Now() + 1)});
    SilentStations stations;
    NoAlertRules rules;
    const auto reader = ReaderOf(clock, stations, rules);
    ASSERT_TRUE(reader->Load(h.db));
    reader->Step();
    EXPECT_TRUE(stations.hosts.empty());

    h.Vx800(
        {"add", "--name", "Bay", "--type", "T55", "--host", "10.0.0.2", "--folder", h.dir / "bay"});
    h.Vx800({"edit", "Fjord", "--active", "no"});
    h.Vx800({"edit", "Fjord", "--active", "yes"});  // due now
    for (int i = 0; i < 4; ++i)
        reader->Step();
    std::sort(stations.hosts.begin(), stations.hosts.end());
    EXPECT_EQ(stations.hosts, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    ASSERT_EQ(Names(LoadStationFile(h.db).Table), (std::vector<std::string>{"Fjord", "Bay"}));
}

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().string()] = test::ReadBytes(e.path().string());
    return files;
}

TEST(StationsCommand, AListingWritesNoFile) {
    Home h;
    // A moored station mirrored by FTP: today's files of the server are in
    // its mirror, not yet taken into its own data files.
    const TDateTime now = SystemClock().Now();
    StationStoredRecord s = Station(h, "Mooring", "ftp.example", now + 1);
    s.UseFtp = true;
    WriteTable(h, {s});
    const std::string mirror = h.dir / ("Mooring/Mooring/ctd/" + FormatDateTime(now, "yyyymm"));
    std::filesystem::create_directories(mirror);
    const std::string day = FormatDateTime(now, "yyyy-mm-dd");
    test::WriteBytes(
        mirror + "/" + FormatDateTime(now, "yyyymmdd") + "_0000.txt",
        "#T55\r\n#Date - Time - Turb\r\n" + day + " 00:10:00 1.5\r\n" + day + " 00:00:00 1.4\r\n");
    const auto before = Snapshot(h.dir / "Mooring");
    const std::string table = test::ReadBytes(h.db);
    for (int i = 0; i < 2; ++i) {
        h.Vx800({"list"});
        EXPECT_EQ(Snapshot(h.dir / "Mooring"), before) << "list " << i + 1;
        EXPECT_EQ(test::ReadBytes(h.db), table);
    }
}

TEST(StationsCommand, TheListShowsTheSilenceRulesKeptBesideTheTable) {
    Home h;
    const TDateTime now = SystemClock().Now();
    WriteTable(h,
               {Station(h, "Fjord", "10.0.0.1", now + 1), Station(h, "Bay", "10.0.0.2", now + 1)});
    // As a run of the scheduler left it: Fjord's turbidity alarmed, its
    // temperature stuck and warned about; Bay all well.
    StationAlertState fjord;
    fjord.Silence[1] = {3, now - 0.05, now - 0.04, now - 0.03, "Turb"};
    fjord.Silence[2] = {2, now - 0.05, now - 0.04, 0, "Temp"};
    AlertStateFile state;
    state.Set("Fjord", fjord);
    state.Set("Bay", {});
    std::string error;
    ASSERT_TRUE(state.Save(AlertStateFilePath(h.db), error)) << error;
    const test::ProgramRun run = test::RunProgram(VX800_PATH, {"stations", "--db", h.db, "list"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::istringstream lines(run.Output);
    std::map<std::string, std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows[line.substr(0, line.find(' '))] = line;
    EXPECT_NE(rows["Name"].find(" Status "), std::string::npos) << run.Output;
    EXPECT_NE(rows["Fjord"].find(" No Turb Alarm, Flat Temp Warn "), std::string::npos)
        << run.Output;
    EXPECT_NE(rows["Bay"].find(" - "), std::string::npos) << run.Output;
}

}  // namespace
}  // namespace vx
