// The silence rules as the scheduler runs them, on the virtual clock with
// the station simulator playing a fault from a known sample: the warning
// comes when the rule says and not before, alarms follow, and one message
// says when it has passed. The moored station samples every 10 minutes
// (sample 0 at noon) and is read every 10 minutes; warnings wait 10
// minutes, alarms 20 and repeat every 10.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "SilenceBench.h"
#include "alerts/AlertDispatch.h"
#include "link/PipeTransport.h"
#include "link/SimGlue.h"
#include "sim/GsmSim.h"
#include "stations/AlertStateFile.h"
#include "stations/StationList.h"
#include "support/SmsText.h"

namespace vx {
namespace {

using test::At;
using test::Bench;
using test::Faults;
using test::kMinute;
using test::Sent;

// The checks once a minute and the reads every 10 minutes leave a message
// up to a minute after it is due; sending by SMS takes its seconds too.
constexpr double kLate = 1.5 * kMinute;

// What the rule says for a silence that began at `onset` and passed with
// the read of the sample taken at `back`: a warning after 10 minutes, an
// alarm after 20 and then every 10, nothing before, and once it has passed
// one message with `recovery` as its text, and then nothing.
void ExpectCycle(const std::vector<Sent>& sent, TDateTime onset, TDateTime back,
                 const std::string& recovery) {
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].Message.Subject, "Fjord: First warning.");
    EXPECT_GT(sent[0].At, onset + 10 * kMinute) << FormatDateTime(sent[0].At, "hh:nn:ss");
    EXPECT_LE(sent[0].At, onset + 10 * kMinute + kLate) << FormatDateTime(sent[0].At, "hh:nn:ss");
    EXPECT_EQ(sent[1].Message.Subject, "Fjord: Alarm!");
    EXPECT_GT(sent[1].At, onset + 20 * kMinute) << FormatDateTime(sent[1].At, "hh:nn:ss");
    EXPECT_LE(sent[1].At, onset + 20 * kMinute + kLate) << FormatDateTime(sent[1].At, "hh:nn:ss");
    for (std::size_t i = 2; i + 1 < sent.size(); ++i) {
        EXPECT_EQ(sent[i].Message.Subject, "Fjord: Alarm!") << i;
        EXPECT_GE(sent[i].At - sent[i - 1].At, 10 * kMinute * (1 - 1e-6)) << i;
    }
    const Sent& last = sent.back();
    EXPECT_EQ(last.Message.Subject, "Fjord: Back to normal.");
    EXPECT_GT(last.At, back) << FormatDateTime(last.At, "hh:nn:ss");
    EXPECT_LE(last.At, back + kLate) << FormatDateTime(last.At, "hh:nn:ss");
    EXPECT_EQ(last.Message.Body, recovery);
}

TEST(SilenceAlerts, AStationThatStopsSendingWarnsAlarmsAndSaysWhenItSendsAgain) {
    SilenceSettings s;  // 3 intervals of 10 minutes: at least the half hour
    s.SilentStation = true;
    Bench b(s);
    sim::StationSimOptions stop = Faults();
    stop.StopAfter = 2;  // the last sample is taken at 12:20
    b.Play(stop);
    // Silent from 12:50 on: warned after 13:00. In the middle of it the
    // program is started again: the state beside the table carries on.
    b.RunUntil(At(13, 5));
    ASSERT_EQ(b.sent.size(), 1u);
    const long quiet = std::lround((b.sent[0].At - At(12, 20)) / kMinute);
    EXPECT_EQ(b.sent[0].Message.Body,
              "Alarm: No data since 2025-01-01 12:20. \r\n\r\n"
              "No new sample for " +
                  std::to_string(quiet) + " minutes.");
    EXPECT_EQ(StatusText(b.Fjord()), "Silent Warn");
    const auto kept =
        AlertStateFile::Load(AlertStateFilePath(b.dir / "VX800TCPdb.DBS")).Of("Fjord");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Silence[0].State, 2);
    EXPECT_NEAR(kept->Silence[0].Since, At(12, 50), 1e-9);
    b.Restart();
    b.RunUntil(At(13, 15));
    EXPECT_EQ(StatusText(b.Fjord()), "Silent Alarm");
    EXPECT_EQ(b.reader->Lamp(), StationLamp::Orange) << "the station answered, with old samples";
    // The station sends again; its next sample is taken at 13:20.
    b.Play(Faults());
    b.RunUntil(At(15, 0));
    ExpectCycle(b.sent, At(12, 50), At(13, 20), "Info: Data again since 2025-01-01 13:20. \r\n");
    EXPECT_EQ(StatusText(b.Fjord()), "");
}

TEST(SilenceAlerts, ADeadSensorIsToldBySmsThroughTheModem) {
    SilenceSettings s;  // 3 samples
    s.SilentSensor = true;
    Bench b(s);
    VirtualWaiter w(b.clock);
    PipeLine line;
    std::vector<std::string> pdus;
    sim::GsmSim gsm({}, [&](const std::string& pdu) { pdus.push_back(pdu); });
    test::SimGlue glue(w, line, gsm);
    b.config.SendSms = true;
    b.config.SmsNumbers = "+47 912 34 567";
    b.rules->SetConfig(b.config);
    PortMap ports;
    AlertDispatcher dispatcher(ports, w, b.clock, nullptr);
    dispatcher.SetSmsLine([&](const AlertConfig&) { return line.Open(); });
    b.deliver = [&](const AlertMessage& m) { EXPECT_TRUE(dispatcher.Send(b.config, m)); };

    sim::StationSimOptions dead = Faults();
    dead.DeadChannel = "Turb";
    dead.FaultFrom = 3;  // no turbidity from 12:30 on; the third such sample at 12:50
    b.Play(dead);
    b.RunUntil(At(13, 15));
    EXPECT_EQ(StatusText(b.Fjord()), "No Turb Alarm");
    b.Play(Faults());  // the sensor is back from the sample of 13:20 on
    b.RunUntil(At(14, 30));
    ExpectCycle(b.sent, At(12, 50), At(13, 20),
                "Info: Turb: data again since 2025-01-01 13:20. \r\n");
    // Every message went out as one short message, decoded here.
    ASSERT_EQ(pdus.size(), b.sent.size());
    EXPECT_EQ(test::SmsText(pdus.front()),
              "Fjord: First warning.\r\nAlarm: Turb: no data since 2025-01-01 12:30. \r\n\r\n"
              "One channel sends no data while the others do.");
    EXPECT_EQ(test::SmsText(pdus.back()),
              "Fjord: Back to normal.\r\nInfo: Turb: data again since 2025-01-01 13:20. \r\n");
}

TEST(SilenceAlerts, AStuckSensorIsNamedWithItsValue) {
    SilenceSettings s;
    s.FlatLine = true;
    s.FlatLineSamples = 6;
    Bench b(s);
    sim::StationSimOptions stuck = Faults();
    stuck.StuckChannel = "Temp";
    stuck.FaultFrom = 3;  // temperature held from 12:30 on; its sixth sample at 13:20
    b.Play(stuck);
    // The simulator's temperature of 12:20 and 12:30 (the fourth field of
    // its CTD lines), as a healthy station gives them: they differ.
    const sim::StationSim healthy({});
    const auto temperature = [&](TDateTime t) {
        const std::string page = healthy.T55Page(0, t);
        const std::size_t line = page.find(FormatDateTime(t, "yyyy-mm-dd hh:nn:ss"));
        std::istringstream fields(page.substr(line, page.find('<', line) - line));
        std::string date, time, press, temp;
        fields >> date >> time >> press >> temp;
        return temp;
    };
    ASSERT_GT(std::fabs(std::stod(temperature(At(12, 20))) - std::stod(temperature(At(12, 30)))),
              0.0005);
    b.RunUntil(At(13, 45));
    b.Play(Faults());  // moving again from the sample of 13:50 on
    b.RunUntil(At(15, 0));
    ExpectCycle(b.sent, At(13, 20), At(13, 50),
                "Info: Temp: changing again since 2025-01-01 13:50. \r\n");
    EXPECT_EQ(b.sent[0].Message.Body, "Alarm: Temp: stuck at " + temperature(At(12, 30)) +
                                          " since 2025-01-01 12:30. \r\n\r\n"
                                          "One channel keeps the same value.");
}

TEST(SilenceAlerts, AHealthyStationNeverAlertsInADay) {
    SilenceSettings s;  // every rule on, with its defaults
    s.SilentStation = s.SilentSensor = s.FlatLine = true;
    Bench b(s);
    b.Play(Faults());
    b.RunUntil(At(12 + 24, 1));  // the last read has ended
    EXPECT_TRUE(b.sent.empty()) << b.sent.front().Message.Subject << "\n"
                                << b.sent.front().Message.Body;
    EXPECT_GT(b.Fjord().S.LastRead, At(35, 50));
    EXPECT_EQ(StatusText(b.Fjord()), "");
    EXPECT_EQ(b.reader->Lamp(), StationLamp::Green);
}

}  // namespace
}  // namespace vx
