// The scheduler run once a minute from cron, each run a new program on the
// station table: the alert state kept beside the table carries the rules
// from one run to the next as if the scheduler had run all along.
#include <gtest/gtest.h>

#include <filesystem>

#include "alerts/StationAlerts.h"
#include "link/Waiter.h"
#include "stations/AlertStateFile.h"
#include "stations/StationReader.h"
#include "support/TempDir.h"

namespace vx {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

// A moored station whose turbidity stays at 12.50: every page holds one
// sample of the minute asked in.
class AboveLimitStation final : public PageFetcher {
  public:
    explicit AboveLimitStation(const Clock& clock) : clock_(clock) {}
    void Request(const std::string&, const std::string&, const std::string&,
                 const std::string&) override {
        pending_ = true;
        const std::string minute = FormatDateTime(TruncMinute(clock_.Now()), "yyyy-mm-dd hh:nn:ss");
        reply_.Connected = true;
        reply_.Text =
            "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n#T55 moored station\r\n"
            "#Date - Time - Turb\r\n" +
            minute + " 12.50\r\n";
    }
    bool Pending() const override { return pending_; }
    bool Done() const override { return true; }
    PageResponse Take() override {
        pending_ = false;
        return reply_;
    }

  private:
    const Clock& clock_;
    bool pending_ = false;
    PageResponse reply_;
};

// What "vx800 stations run --once" does at `now`: load, read what is due, end.
void RunOnce(const std::string& table, TDateTime now, const AlertConfig& config,
             const AlertSend& send) {
    const VirtualClock clock(now);
    AboveLimitStation station(clock);
    StationAlerts rules(config, DefaultAlertNames(), send);
    StationReader reader(
        clock, station, [](const std::atomic<bool>&) { return std::unique_ptr<FtpClient>(); },
        rules);
    ASSERT_TRUE(reader.Load(table)) << reader.LastError();
    for (int step = 0; step < 100; ++step) {
        reader.Step();
        bool due = false;
        for (const StationEntry& st : reader.Table())
            due |= st.S.Active && st.S.NextRead <= now;
        if (reader.Reading() < 0 && !due)
            return;
    }
    FAIL() << "the run did not end";
}

TEST(ScheduledRuns, SingleRunsEveryMinuteWarnAndAlarmAsOneLongRun) {
    test::TempDir dir;
    const std::string table = dir / "VX800TCPdb.DBS";
    const TDateTime start = VirtualClock::kDefaultStart;
    StationStoredRecord s;
    s.Name = "Fjord";
    s.Host = "t55";
    s.Folder = dir / "fjord/";
    s.Prefix = "F";
    s.Interval = 1;
    s.Active = true;
    s.NextRead = start;
    StationTable t(1);
    t[0].S = s;
    std::string error;
    ASSERT_TRUE(SaveStationFile(table, t, error)) << error;

    AlertConfig config;  // warning after 10 minutes, alarms after 20, every 10
    config.Rules.ActiveMax = {true, false, false};
    config.Rules.Max[0] = 10;
    std::vector<std::pair<int, std::string>> sent;
    int minute = 0;
    const AlertSend send = [&](const AlertMessage& m) {
        sent.emplace_back(minute, m.Subject);
        return true;
    };
    for (minute = 0; minute <= 25; ++minute) {
        RunOnce(table, start + minute * kMinute, config, send);
        // A second run in the same minute (an overlap, a run by hand) reads nothing and sends
        // nothing.
        if (minute == 21)
            RunOnce(table, start + (minute + 0.5) * kMinute, config, send);
    }
    // Nothing for 10 minutes, one warning, the alarm after 20 minutes, sent once.
    const std::vector<std::pair<int, std::string>> want = {{11, "Fjord: First warning."},
                                                           {21, "Fjord: Alarm!"}};
    EXPECT_EQ(sent, want);
    // The next run lists the station in the alarm state.
    const auto state = AlertStateFile::Load(AlertStateFilePath(table)).Of("fjord");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->AlarmState, 3);
    EXPECT_NEAR(state->FirstOverLimit, start, 1e-9);
    EXPECT_NEAR(state->WarningTime, start + 11 * kMinute, 1e-9);
    EXPECT_NEAR(state->LastAlarm, start + 21 * kMinute, 1e-9);
    // The alarm repeats ten minutes on.
    for (minute = 26; minute <= 31; ++minute)
        RunOnce(table, start + minute * kMinute, config, send);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back(), std::make_pair(31, std::string("Fjord: Alarm!")));
}

TEST(ScheduledRuns, TheAlertStateFileReadsBackWhatWasWritten) {
    test::TempDir dir;
    const std::string path = dir / "state.ini";
    const std::vector<std::string> names = {"Fjord", " [odd] name ", "Ø%sund\r\nX"};
    AlertStateFile f;
    for (std::size_t i = 0; i < names.size(); ++i)
        f.Set(names[i], {static_cast<int>(i) + 1, 45658.5 + 1.0 / 3, 45658.6, 0, {}});
    std::string error;
    ASSERT_TRUE(f.Save(path, error)) << error;
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const AlertStateFile back = AlertStateFile::Load(path);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto s = back.Of(names[i]);
        ASSERT_TRUE(s) << names[i];
        EXPECT_EQ(s->AlarmState, static_cast<int>(i) + 1);
        EXPECT_EQ(s->FirstOverLimit, 45658.5 + 1.0 / 3);  // exact: the rules compare to the minute
        EXPECT_EQ(s->WarningTime, 45658.6);
        EXPECT_EQ(s->LastAlarm, 0);
    }
    EXPECT_FALSE(back.Of("Sound"));
    EXPECT_TRUE(back.Of("FJORD"));  // names in any letter case, as in the table
}

TEST(ScheduledRuns, TheSilenceStateIsKeptOnlyOnceARuleHasRaised) {
    test::TempDir dir;
    const std::string path = dir / "state.ini";
    // A station whose silence rules never raised: the file holds what it held before.
    AlertStateFile f;
    f.Set("Fjord", {2, 45658.5, 45658.6, 0, {}});
    std::string error;
    ASSERT_TRUE(f.Save(path, error)) << error;
    EXPECT_EQ(test::ReadBytes(path),
              "[Fjord]\r\nState=2\r\nFirstOver=45658.5\r\nWarning=45658.599999999999\r\n"
              "LastAlarm=0\r\n");
    // A channel without data warned about: its state reads back.
    StationAlertState s{0, 0, 0, 0, {}};
    s.Silence[1] = {2, 45658.5 + 1.0 / 3, 45658.6, 0, "Turb+Fluor"};
    f.Set("Fjord", s);
    ASSERT_TRUE(f.Save(path, error)) << error;
    EXPECT_EQ(AlertStateFile::Load(path).Of("Fjord"), s);
    // Back to normal: the keys stay, with the normal state.
    f.Set("Fjord", {});
    ASSERT_TRUE(f.Save(path, error)) << error;
    EXPECT_EQ(AlertStateFile::Load(path).Of("Fjord"), StationAlertState{});
    EXPECT_NE(test::ReadBytes(path).find("SensorState=0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vx
