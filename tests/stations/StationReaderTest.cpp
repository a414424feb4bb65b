// The scheduler on the virtual clock, with simulated stations answering at
// once: what is read when, what is stored, and the next read times.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <tuple>

#include "StationFakes.h"
#include "stations/StationReader.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::MemoryFtp;
using test::MemoryFtpClient;
using test::SimFetcher;

// One second as a fraction of a day, the unit TDateTime counts in.
constexpr double kSecond = 1.0 / 86400.0;
// 2025-01-01 12:00:00, the virtual clock's start.
constexpr TDateTime kStart = VirtualClock::kDefaultStart;

// Holds everything a reader needs: a temp folder for the station file and data, the virtual clock,
// the simulated fetcher reading that clock, the in-memory FTP tree, and the notice codes received.
// clock is declared before fetcher, which keeps a reference to it.
struct Bench {
    test::TempDir dir;
    VirtualClock clock;
    SimFetcher fetcher{clock};
    MemoryFtp ftp;
    NoAlertRules rules;
    std::vector<int> notices;
    std::unique_ptr<StationReader> reader;

    Bench() { Restart(); }
    // A new reader on the same station file, as after a restart of the program.
    void Restart() {
        // Every client the reader asks for serves the same ftp tree, so its files and fetch count
        // persist across reads and restarts.
        reader = std::make_unique<StationReader>(
            clock, fetcher,
            [this](const std::atomic<bool>&) { return std::make_unique<MemoryFtpClient>(ftp); },
            rules);
        reader->OnNotice = [this](int code) { notices.push_back(code); };
        // Load reads the station file in dir; on a fresh Bench there is none, and after Restart it
        // holds what the previous reader saved.
        reader->Load(dir / "VX800TCPdb.DBS");
    }
    StationStoredRecord Station(const std::string& name, StationType type,
                                const std::string& host) {
        StationStoredRecord s;
        s.Name = name;
        s.Type = type;
        s.Prefix = name;
        s.Host = host;
        // Each station writes its data under dir/<name>/.
        s.Folder = dir.Path() + "/" + name + "/";
        s.Active = true;
        s.Interval = kAutoInterval;
        // NextRead set to now makes the station due at the first tick after the start notices.
        s.NextRead = clock.Now();
        return s;
    }
    // Ticks once a second for `seconds`.
    void Run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // Advance takes milliseconds, so 1000 moves the virtual clock one second before each
            // tick.
            clock.Advance(1000);
            reader->Tick();
        }
    }
    // Runs until the read under way has ended (mirror threads run in real time).
    void FinishRead() {
        // The deadline is in real time, since the mirror runs on its own thread; Reading() drops
        // below 0 once no read is under way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        reader->Tick();
        while (reader->Reading() >= 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            reader->Tick();
        }
    }
    StationEntry& At(int i) { return reader->Table()[static_cast<std::size_t>(i)]; }
    std::vector<std::string> Files(const std::string& sub) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir / sub))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every sample line in the station's files of `kind`.
    std::vector<std::string> Samples(const std::string& name, const std::string& kind) const {
        std::vector<std::string> lines;
        for (const std::string& f : Files(name)) {
            if (!f.ends_with("_" + kind + ".txt"))
                continue;
            const std::string text = test::ReadBytes(dir / (name + "/" + f));
            std::size_t at = 0;
            while (at < text.size()) {
                const std::size_t end = text.find("\r\n", at);
                const std::string line = text.substr(at, end - at);
                // Empty lines and "#" header lines are skipped, so only sample lines are gathered.
                if (!line.empty() && line[0] != '#')
                    lines.push_back(line);
                // When the last CRLF is missing, the rest of the text is taken as the final line.
                at = end == std::string::npos ? text.size() : end + 2;
            }
        }
        return lines;
    }
};

// ClockAheadDays sets how far the buoy's clock runs ahead of the virtual clock, in days.
sim::StationSimOptions Buoy(double clockAhead = 0) {
    sim::StationSimOptions o;
    o.Kind = sim::StationKind::QMS2;
    o.ClockAheadDays = clockAhead;
    return o;
}

sim::StationSimOptions Seeded(unsigned seed) {
    sim::StationSimOptions o;
    o.Seed = seed;
    return o;
}

sim::StationSimOptions Guarded(sim::StationSimOptions o) {
    o.User = "ole";
    o.Password = "pw";
    return o;
}

// Converts minutes to a fraction of a day: 30 gives 30/1440.
TDateTime Minutes(double m) {
    return m / 1440.0;
}

TEST(StationReader, TheFirstSecondsOnlyAnnounceTheCopy) {
    Bench b;
    b.fetcher.Add("t55", {});
    b.reader->Add(b.Station("F1", StationType::T55, "t55"));
    b.Run(4);
    // The first four ticks only give notice 10 and send nothing; the fifth gives 11 and starts the
    // first read.
    EXPECT_EQ(b.notices, (std::vector<int>{10, 10, 10, 10}));
    EXPECT_TRUE(b.fetcher.requests.empty());
    EXPECT_FALSE(b.reader->Enabled());
    b.Run(1);
    EXPECT_EQ(b.notices.back(), 11);
    EXPECT_EQ(b.fetcher.requests, std::vector<std::string>{"t55 data.htm"});
}

TEST(StationReader, AT55ReadStoresEveryKindAndIsNextDueAfterFourFifthsOfItsSpan) {
    Bench b;
    b.fetcher.Add("t55", {});  // 7 samples 10 minutes apart: a span of 60 minutes
    b.reader->Add(b.Station("F1", StationType::T55, "t55"));
    // Ten ticks are enough for the four page requests of one T55 read to run one after another.
    b.Run(10);
    const StationEntry& st = b.At(0);
    EXPECT_EQ(st.R.Result, kResOK);
    EXPECT_EQ(b.fetcher.requests, (std::vector<std::string>{"t55 data.htm", "t55 dcsdata.htm",
                                                            "t55 OX1data.htm", "t55 OX2data.htm"}));
    EXPECT_EQ(st.S.Span, 60);
    // A 60-minute span times 4/5 gives 48 minutes after the start.
    EXPECT_NEAR(st.S.NextRead, kStart + Minutes(48), 1e-9);
    EXPECT_GT(st.S.LastRead, kStart);
    for (const char* kind : {"CTS", "CURR", "OX1", "OX2"})
        EXPECT_EQ(b.Samples("F1", kind).size(), 7u) << kind;
    // The file: the header, then the samples oldest first.
    const std::vector<std::string> files = b.Files("F1");
    ASSERT_EQ(files.size(), 4u);
    // The name holds the prefix, the date and the time the read began (12:00:05, the fifth tick)
    // and the kind.
    EXPECT_EQ(files[0], "F1_20250101_120005_CTS.txt");
    const std::string cts = test::ReadBytes(b.dir / ("F1/" + files[0]));
    // The voltage as the simulated page gives it.
    const std::string page = sim::StationSim({}).T55Page(0, st.S.LastRead);
    // 17 is the length of "#Supply voltage, ".
    const std::size_t v = page.find("#Supply voltage, ") + 17;
    const std::string volts = page.substr(v, page.find(" V<br>") - v);
    // Everything before the first sample line is the header, with the HTML removed and each line
    // ended in CRLF.
    EXPECT_EQ(cts.substr(0, cts.find("2025-")),
              "#T55 moored station: CTD\r\n#Serial no: 5501\r\n#Supply voltage, " + volts +
                  " V\r\n#Date - Time - Press - Temp - Cond - Sal - Turb - Fluor - Oxygen\r\n");
    // The first stored sample is the oldest one on the page.
    EXPECT_EQ(b.Samples("F1", "CTS").front().substr(0, 19), "2025-01-01 11:00:00");
    EXPECT_EQ(b.Samples("F1", "CTS").back().substr(0, 19), "2025-01-01 12:00:00");
    EXPECT_DOUBLE_EQ(st.R.Voltage, std::stod(volts));
    EXPECT_GT(st.R.THigh, kKnownAbove);
    EXPECT_EQ(b.reader->Lamp(), StationLamp::Green);
}

TEST(StationReader, NoSampleIsStoredTwiceAlsoAcrossRestarts) {
    Bench b;
    b.fetcher.Add("t55", {});
    b.reader->Add(b.Station("F1", StationType::T55, "t55"));
    b.Run(10);
    // Read again at once: nothing new, and still OK.
    b.At(0).S.NextRead = b.clock.Now();
    b.Run(6);
    EXPECT_EQ(b.At(0).R.Result, kResOK);
    EXPECT_EQ(b.Samples("F1", "CTS").size(), 7u);
    // Twenty minutes later in a new run of the program: two new samples.
    b.clock.Advance(20 * 60 * 1000);
    b.Restart();
    b.At(0).S.NextRead = b.clock.Now();
    b.Run(10);
    const std::vector<std::string> all = b.Samples("F1", "CTS");
    // 7 from the first run plus 2 new ones.
    EXPECT_EQ(all.size(), 9u);
    std::set<std::string> times;
    for (const std::string& s : all)
        times.insert(s.substr(0, 19));
    // The set of times equals the line count only if no time was stored twice.
    EXPECT_EQ(times.size(), all.size());
    EXPECT_EQ(*times.rbegin(), "2025-01-01 12:20:00");
}

TEST(StationReader, ARestartGoesOnWithTheMonthsFiles) {
    Bench b;
    b.fetcher.Add("t55", {});
    b.reader->Add(b.Station("F1", StationType::T55, "t55"));
    b.Run(10);
    const std::vector<std::string> first = b.Files("F1");
    ASSERT_EQ(first.size(), 4u);
    // Twenty minutes later, twice in a new run of the program: the same four files.
    for (int restart = 0; restart < 2; ++restart) {
        b.clock.Advance(20 * 60 * 1000);
        b.Restart();
        b.At(0).S.NextRead = b.clock.Now();
        b.Run(10);
        ASSERT_EQ(b.At(0).R.Result, kResOK);
        EXPECT_EQ(b.Files("F1"), first) << restart;
    }
    EXPECT_EQ(b.Samples("F1", "CTS").size(), 11u);  // 7, then 2 new ones each time
    // A new month begins new files.
    b.clock.Advance(31LL * 24 * 3600 * 1000);
    b.Restart();
    b.At(0).S.NextRead = b.clock.Now();
    b.Run(10);
    const std::vector<std::string> now = b.Files("F1");
    ASSERT_EQ(now.size(), 8u);
    for (const std::string& f : now)
        EXPECT_TRUE(f.starts_with("F1_202501") || f.starts_with("F1_202502")) << f;
}

TEST(StationReader, AReplyOverTheBoundEndsInErrorWithItsReason) {
    Bench b;
    b.fetcher.Add("t55", {});
    b.fetcher.Add("qms", Buoy());
    // The replies to these two requests come back marked Oversized.
    b.fetcher.oversized = {"t55 dcsdata.htm", "qms dump.htm"};
    b.reader->Add(b.Station("F1", StationType::T55, "t55"));
    b.reader->Add(b.Station("B1", StationType::QMS2, "qms"));
    b.Run(15);
    for (const auto& [i, request, host] :
         {std::tuple{0, "dcsdata.htm", "t55"}, std::tuple{1, "dump.htm", "qms"}}) {
        const StationEntry& st = b.At(i);
        EXPECT_EQ(st.R.Result, kResError) << host;
        // The problem names the request, the host and the 4 MB limit.
        EXPECT_EQ(st.R.Problem, std::string("the reply to ") + request + " from " + host +
                                    " is larger than the limit of 4 MB and was dropped");
    }
    // The other pages of the moored station are stored all the same.
    EXPECT_EQ(b.Samples("F1", "CTS").size(), 7u);
    // A good read clears the reason.
    b.fetcher.oversized.clear();
    // Ten minutes on, the stations are due again.
    b.clock.Advance(10 * 60 * 1000);
    b.Run(15);
    EXPECT_EQ(b.At(0).R.Result, kResOK);
    EXPECT_EQ(b.At(0).R.Problem, "");
}

TEST(StationReader, AShortSpanIsReadAgainAfterFiveMinutes) {
    // Whether the page gives one sample or two 5 minutes apart, the next read comes 5 minutes
    // after the start.
    for (const int samples : {1, 2}) {
        Bench b;
        sim::StationSimOptions o;
        o.PageSamples = samples;
        o.SampleMinutes = 5;
        b.fetcher.Add("t55", o);
        b.reader->Add(b.Station("F1", StationType::T55, "t55"));
        b.Run(10);
        EXPECT_NEAR(b.At(0).S.NextRead, kStart + Minutes(5), 1e-9) << samples;
    }
}

TEST(StationReader, FixedIntervalsAreAddedOnce) {
    Bench b;
    b.fetcher.Add("t55", {});
    b.fetcher.Add("qms", Buoy());
    StationStoredRecord moored = b.Station("F1", StationType::T55, "t55");
    // A fixed interval of 30 minutes replaces the span rule for both types.
    moored.Interval = 30;
    StationStoredRecord buoy = b.Station("B1", StationType::QMS2, "qms");
    buoy.Interval = 30;
    b.reader->Add(moored);
    b.reader->Add(buoy);
    b.Run(15);
    EXPECT_EQ(b.At(0).R.Result, kResOK);
    EXPECT_EQ(b.At(1).R.Result, kResOK);
    EXPECT_NEAR(b.At(0).S.NextRead, kStart + Minutes(30), 1e-9);
    // The buoy, read with a new profile, also 30 minutes after the minute its read began.
    EXPECT_NEAR(b.At(1).S.NextRead, kStart + Minutes(30), 1e-9);
}

TEST(StationReader, ABuoyReadWritesTheProfileAndWaitsForTheNext) {
    Bench b;
    sim::StationSim& buoy = b.fetcher.Add("qms", Buoy());
    b.reader->Add(b.Station("B1", StationType::QMS2, "qms"));
    b.Run(10);
    StationEntry& st = b.At(0);
    ASSERT_EQ(st.R.Result, kResOK);
    // The profile number the simulated buoy shows at this time is the one the read should have
    // stored.
    const int profile = buoy.ProfileNumber(b.clock.Now());
    EXPECT_EQ(st.S.LastProfile, profile);
    // The simulated buoy clock agrees with the virtual clock, so the offset is within two seconds.
    EXPECT_NEAR(st.R.ClockOffset, 0, 2 * kSecond);
    ASSERT_EQ(st.R.FileList.size(), 1u);
    const std::string text = test::ReadBytes(st.R.FileList[0]);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "#Profile: " + std::to_string(profile));
    EXPECT_NE(text.find("\r\nEND OF DATA\r\n"), std::string::npos);
    // Profiles start at hh:10 and last 15 minutes; the last one began 11:10.
    // The next starts 12:10 and is widened to 1.2 x 15 + 1 = 19 minutes: read at 12:29.
    EXPECT_NEAR(st.S.NextRead, kStart + Minutes(29), 1e-9);
    // The widened 19 minutes is stored as the span.
    EXPECT_EQ(st.S.Span, 19);

    // The same profile again: "WaitSamp" without a dump request.
    b.fetcher.requests.clear();
    // NextRead set to now forces a read at the next tick.
    st.S.NextRead = b.clock.Now();
    b.Run(5);
    EXPECT_EQ(st.R.Result, kResWaitSamp);
    // Only the status page is asked for: the profile number it shows has not changed, so no dump
    // is requested.
    EXPECT_EQ(b.fetcher.requests, std::vector<std::string>{"qms cgi-bin/CGI_GET?showStatus="});
    EXPECT_EQ(st.R.FileList.size(), 1u);
    // The next run 12:10, as the status says, plus the span.
    EXPECT_NEAR(st.S.NextRead, kStart + Minutes(10 + 19), 1e-9);
}

TEST(StationReader, ABuoyClockFarOffCountsAsExact) {
    // An offset above two days is set to 0; within two days the offset is the negative of the
    // lead, so 0.5 days ahead gives -0.5.
    for (const double ahead : {3.0, -2.5, 0.5}) {
        Bench b;
        b.fetcher.Add("qms", Buoy(ahead));
        b.reader->Add(b.Station("B1", StationType::QMS2, "qms"));
        // Four ticks of start notices, then three for the buoy's read.
        b.Run(4 + 3);
        const double expected = std::abs(ahead) > 2 ? 0 : -ahead;
        EXPECT_NEAR(b.At(0).R.ClockOffset, expected, 2 * kSecond) << ahead;
    }
}

TEST(StationReader, WrongCredentialsEndTheReadWithAuthErr) {
    Bench b;
    // Both simulators accept only the user and password set by Guarded.
    b.fetcher.Add("t55", Guarded({}));
    b.fetcher.Add("qms", Guarded(Buoy()));
    StationStoredRecord moored = b.Station("F1", StationType::T55, "t55");
    moored.User = "ole";
    moored.Password = "wrong";
    // The buoy has a user but no password.
    StationStoredRecord buoy = b.Station("B1", StationType::QMS2, "qms");
    buoy.User = "ole";
    b.reader->Add(moored);
    b.reader->Add(buoy);
    b.Run(12);
    EXPECT_EQ(b.At(0).R.Result, kResAuthErr);
    // After the refused login the moored station is due again five minutes on.
    EXPECT_NEAR(b.At(0).S.NextRead, kStart + Minutes(5), 1e-9);
    EXPECT_EQ(b.At(1).R.Result, kResAuthErr);
    // Once the login is refused, the dump is never requested.
    EXPECT_EQ(std::count(b.fetcher.requests.begin(), b.fetcher.requests.end(), "qms dump.htm"), 0);
    // Tried again at its next read time (10 minutes for a buoy).
    EXPECT_NEAR(b.At(1).S.NextRead, kStart + Minutes(10), 1e-9);
    b.At(0).S.Password = "pw";
    b.clock.Advance(5 * 60 * 1000);
    // With the password corrected, the next read succeeds.
    b.Run(6);
    EXPECT_EQ(b.At(0).R.Result, kResOK);
}

TEST(StationReader, ANoShowIsTriedAgainAfterAMinute) {
    Bench b;
    // No simulator is added for "nobody", so the fake never connects.
    b.reader->Add(b.Station("F1", StationType::T55, "nobody"));
    b.Run(7);
    EXPECT_EQ(b.At(0).R.Result, kResConnectFailed);
    EXPECT_STREQ(ResultName(b.At(0).R.Result), "Error");
    // A connect failure makes the station due again one minute on.
    EXPECT_NEAR(b.At(0).S.NextRead, kStart + Minutes(1), 1e-9);
    EXPECT_EQ(b.reader->Lamp(), StationLamp::Red);
}

TEST(StationReader, SlavesAreReadRightAfterTheirReference) {
    Bench b;
    b.fetcher.Add("ref", {});
    b.fetcher.Add("slave", Seeded(2));
    b.fetcher.Add("other", Seeded(3));
    StationStoredRecord slave = b.Station("S", StationType::T55, "slave");
    slave.Relation = StationRelation::Slave;
    // kNeverRead keeps the slave from ever becoming due by time.
    slave.NextRead = kNeverRead;
    StationStoredRecord ref = b.Station("R", StationType::T55, "ref");
    ref.Relation = StationRelation::Reference;
    b.reader->Add(slave);
    b.reader->Add(b.Station("O", StationType::T55, "other"));
    b.reader->Add(ref);
    // Four ticks of start notices, then six for each of the three reads.
    b.Run(4 + 6 * 3);
    std::vector<std::string> hosts;
    for (const std::string& r : b.fetcher.requests)
        if (r.ends_with(" data.htm"))
            hosts.push_back(r.substr(0, r.find(' ')));
    // The slave, listed first, is skipped; O and R are read in table order, and S right after R.
    EXPECT_EQ(hosts, (std::vector<std::string>{"other", "ref", "slave"}));
    EXPECT_EQ(b.At(0).S.NextRead, kNeverRead);
    // Reference() holds the reference's turbidity once its read is done.
    EXPECT_GT(b.reader->Reference().Turbidity, kKnownAbove);
    // Never by time.
    b.fetcher.requests.clear();
    b.clock.Advance(10 * 60 * 1000);
    b.Run(3);
    for (const std::string& r : b.fetcher.requests)
        EXPECT_FALSE(r.starts_with("slave ")) << r;
}

TEST(StationReader, ReadAllMakesEveryStationDue) {
    Bench b;
    b.fetcher.Add("t55", {});
    b.reader->Add(b.Station("F1", StationType::T55, "t55"));
    b.Run(10);
    b.At(0).S.LastProfile = 5;
    // ReadAll sets NextRead to now, clears LastProfile and saves the file, as the load below
    // shows.
    b.reader->ReadAll();
    EXPECT_EQ(b.At(0).S.NextRead, b.clock.Now());
    EXPECT_EQ(b.At(0).S.LastProfile, 0);
    const StationFileLoad saved = LoadStationFile(b.dir / "VX800TCPdb.DBS");
    ASSERT_EQ(saved.Table.size(), 1u);
    EXPECT_EQ(saved.Table[0].S.NextRead, b.clock.Now());
}

// --- FTP ------------------------------------------------------------------------------

MemoryFtp::File At(TDateTime t, std::string content) {
    // Content comes first, then the time, following the order of File's fields.
    return {std::move(content), t};
}

TEST(StationReader, ABuoyFolderIsMirroredAndItsFilesListed) {
    Bench b;
    // folders lists each folder's sub-folders; no files are put in "junk".
    b.ftp.folders["/"] = {"ole", "junk"};
    b.ftp.folders["/ole/ctd"] = {"2025"};
    b.ftp.files["/ole/ctd/2025"]["250101_1110.txt"] = At(kStart - Minutes(50), "#Profile: 1\r\n");
    // 31 days before the start, well beyond the ten days of SyncDays.
    b.ftp.files["/ole/ctd/2025"]["241201_1110.txt"] = At(kStart - 31, "old\r\n");
    // A name with "../" that would lead out of the local folder.
    b.ftp.files["/ole/ctd"]["../x"] = At(kStart, "escape\r\n");
    StationStoredRecord buoy = b.Station("B1", StationType::QMS2, "ftp.example");
    buoy.UseFtp = true;
    buoy.User = "ole";
    buoy.Password = "pw";
    buoy.SyncDays = 10;
    b.reader->Add(buoy);
    b.Run(5);
    b.FinishRead();
    const StationEntry& st = b.At(0);
    EXPECT_EQ(st.R.Result, kResOK);
    // Mirrored files go under the station folder, a further B1 folder and the month.
    EXPECT_TRUE(test::ReadBytes(b.dir / "B1/B1/202501/250101_1110.txt").size() > 0);
    // Older than the ten days of the cut-off, and a name that leads out: not fetched.
    EXPECT_FALSE(std::filesystem::exists(b.dir / "B1/B1/202412"));
    EXPECT_FALSE(std::filesystem::exists(b.dir / "B1/x"));
    EXPECT_FALSE(std::filesystem::exists(b.dir / "x"));
    ASSERT_EQ(st.R.FileList.size(), 1u);
    EXPECT_EQ(st.R.FileList[0], b.dir / "B1/B1/202501/250101_1110.txt");
    // The next read comes five minutes after the start.
    EXPECT_NEAR(st.S.NextRead, kStart + Minutes(5), 1e-9);
}

TEST(StationReader, AMooredStationsFtpFilesBecomeItsSamples) {
    Bench b;
    b.ftp.folders["/"] = {"ole"};
    const std::string header = "#T55\r\n#Date - Time - Turb\r\n";
    // The two files share the 11:30 sample, which must be stored once.
    b.ftp.files["/ole/ctd"]["F1_0001_CTS.txt"] =
        At(kStart - Minutes(30), header + "2025-01-01 11:30:00 1.5\r\n2025-01-01 11:20:00 1.4\r\n");
    b.ftp.files["/ole/ctd"]["F1_0002_CTS.txt"] =
        At(kStart - Minutes(10), header + "2025-01-01 11:50:00 1.7\r\n2025-01-01 11:30:00 1.5\r\n");
    StationStoredRecord moored = b.Station("F1", StationType::T55, "ftp.example");
    moored.UseFtp = true;
    moored.User = "ole";
    moored.Password = "pw";
    b.reader->Add(moored);
    b.Run(5);
    b.FinishRead();
    EXPECT_EQ(b.At(0).R.Result, kResOK);
    // The mirrored name carries the minute its listing shows, 11:30, thirty minutes before the
    // start.
    EXPECT_TRUE(std::filesystem::exists(b.dir / "F1/F1/ctd/202501/202501011130_TS.txt"));
    // The overlapping sample is stored once, and the files stay where they are.
    const std::vector<std::string> samples = b.Samples("F1", "CTS");
    EXPECT_EQ(samples,
              (std::vector<std::string>{"2025-01-01 11:20:00 1.4", "2025-01-01 11:30:00 1.5",
                                        "2025-01-01 11:50:00 1.7"}));
    EXPECT_DOUBLE_EQ(b.At(0).R.THigh, 1.7);  // the current value of the last file read
}

TEST(StationReader, LoadsOfAMirroredMooredStationStoreEachSampleOnce) {
    Bench b;
    // The mirror of the day's files, as the server wrote them (newest first)
    // with one sample in both.
    const std::string mirror = b.dir / "F1/F1/ctd/202501";
    std::filesystem::create_directories(mirror);
    const std::string header = "#T55\r\n#Date - Time - Turb\r\n";
    test::WriteBytes(mirror + "/20250101_1100.txt",
                     header +
                         "2025-01-01 11:20:00 1.3\r\n2025-01-01 11:10:00 1.2\r\n"
                         "2025-01-01 11:00:00 1.1\r\n");
    test::WriteBytes(mirror + "/20250101_1130.txt",
                     header +
                         "2025-01-01 11:40:00 1.5\r\n2025-01-01 11:30:00 1.4\r\n"
                         "2025-01-01 11:20:00 1.3\r\n");
    const std::vector<std::string> want = {"2025-01-01 11:00:00 1.1", "2025-01-01 11:10:00 1.2",
                                           "2025-01-01 11:20:00 1.3", "2025-01-01 11:30:00 1.4",
                                           "2025-01-01 11:40:00 1.5"};
    StationStoredRecord moored = b.Station("F1", StationType::T55, "ftp.example");
    moored.UseFtp = true;
    // Inactive, so no read runs; the samples come only from what Add takes in from the mirror.
    moored.Active = false;
    b.reader->Add(moored);
    EXPECT_EQ(b.Samples("F1", "CTS"), want);
    // Every new run of the program loads the table again.
    for (int run = 0; run < 3; ++run) {
        // Each restart loads the table again and must not add samples already stored.
        b.Restart();
        EXPECT_EQ(b.Samples("F1", "CTS"), want) << "load " << run + 1;
    }
    // A listing takes nothing in, even what is new in the mirror.
    test::WriteBytes(mirror + "/20250101_1150.txt", header + "2025-01-01 11:50:00 1.6\r\n");
    const std::string stored = test::ReadBytes(b.dir / "F1/F1_20250101_CTS.txt");
    StationReader listing(b.clock, b.fetcher, nullptr, b.rules);
    // SetReadOnly is called before Load; the new mirror file must leave the stored samples byte
    // for byte unchanged.
    listing.SetReadOnly(true);
    ASSERT_TRUE(listing.Load(b.dir / "VX800TCPdb.DBS"));
    EXPECT_EQ(test::ReadBytes(b.dir / "F1/F1_20250101_CTS.txt"), stored);
}

TEST(StationReader, AMirroredFileOverTheLimitIsNamedAndTheRestFetched) {
    Bench b;
    // 101 bytes, one over the limit of 100 set below.
    b.ftp.files["/"]["250101_1010.txt"] = At(kStart - Minutes(110), std::string(101, 'x'));
    b.ftp.files["/"]["250101_1110.txt"] = At(kStart - Minutes(50), "#Profile: 2\r\n");
    StationStoredRecord buoy = b.Station("B1", StationType::QMS2, "ftp.example");
    buoy.UseFtp = true;
    buoy.User = "ole";
    buoy.Password = "pw";
    b.reader->SetFtpMaxFileBytes(100);
    b.reader->Add(buoy);
    b.Run(5);
    b.FinishRead();
    EXPECT_EQ(b.At(0).R.Result, kResError);
    EXPECT_EQ(b.At(0).R.Problem,
              "FTP ftp.example: /250101_1010.txt is larger than the limit of "
              "100 bytes and was not fetched");
    // Only the small file is in the month folder.
    EXPECT_EQ(b.Files("B1/B1/202501"), std::vector<std::string>{"250101_1110.txt"});
}

TEST(StationReader, ABrokenTransferLeavesNoFileThatCountsAsThere) {
    Bench b;
    b.ftp.files["/"]["250101_1110.txt"] = At(kStart - Minutes(50), "#Profile: 1\r\nN0001\r\n");
    // The first fetch breaks off after writing half the content.
    b.ftp.failFetchAt = 1;
    StationStoredRecord buoy = b.Station("B1", StationType::QMS2, "ftp.example");
    buoy.UseFtp = true;
    buoy.User = "ole";
    buoy.Password = "pw";
    b.reader->Add(buoy);
    b.Run(5);
    b.FinishRead();
    EXPECT_EQ(b.At(0).R.Result, kResError);
    // No half-written file is left under the mirror's name.
    EXPECT_FALSE(std::filesystem::exists(b.dir / "B1/B1/202501/250101_1110.txt"));
    EXPECT_TRUE(b.Files("B1/B1/202501").empty());
    // The next walk fetches it whole.
    b.clock.Advance(5 * 60 * 1000);
    b.Run(1);
    b.FinishRead();
    EXPECT_EQ(b.At(0).R.Result, kResOK);
    EXPECT_EQ(test::ReadBytes(b.dir / "B1/B1/202501/250101_1110.txt"), "#Profile: 1\r\nN0001\r\n");
}

}  // namespace
}  // namespace vx
