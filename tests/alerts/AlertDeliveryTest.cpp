// Each way of sending alerts keeps its own delivery state: while the mail
// server refuses, the GSM modem still gets the warning and every alarm on
// time, the mail way tries again, and once the server takes mail it gets
// the newest alert it owes, once. A real SMTP server on loopback; the
// simulated modem and the reads on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "alerts/AlertDispatch.h"
#include "alerts/StationAlerts.h"
#include "link/PipeTransport.h"
#include "link/SimGlue.h"
#include "mail/CurlSmtpClient.h"
#include "sim/GsmSim.h"
#include "support/SmsText.h"
#include "support/SmtpSink.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::SmsText;

std::string Subject(const std::string& text) {
    return text.substr(0, text.find("\r\n"));
}

TEST(AlertDelivery, AlarmsGoOnBySmsWhileTheMailServerRefuses) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "refused");
    std::filesystem::create_directories(dir / "mail");
    test::SmtpSink refusing(dir / "refused", test::SmtpSink::Mode::Refuse);
    test::SmtpSink taking(dir / "mail");
    ASSERT_GT(refusing.Port(), 0);
    ASSERT_GT(taking.Port(), 0);

    VirtualClock clock;
    VirtualWaiter w(clock);
    PipeLine line;
    std::vector<std::string> sms;
    sim::GsmSim gsm({}, [&](const std::string& pdu) { sms.push_back(pdu); });
    test::SimGlue glue(w, line, gsm);
    RealWaiter mailWaiter;  // the mail server answers in real time

    AlertConfig c;
    c.SendSms = true;
    c.SmsPort = 1;
    c.SmsNumbers = "+47 912 34 567";
    c.SendMail = true;
    c.MailServer = "127.0.0.1";
    c.MailServerPort = refusing.Port();
    c.MailFrom = "alerts@vessel.example";
    c.MailTo = "duty@shore.example";
    PortMap ports;
    AlertDispatcher dispatcher(ports, w, clock, nullptr);
    dispatcher.SetSmsLine([&](const AlertConfig&) { return line.Open(); });
    dispatcher.SetMailClient(
        [&] { return std::make_unique<CurlSmtpClient>(mailWaiter, clock, nullptr); });
    StationAlerts alerts(
        c, DefaultAlertNames(), [&](const AlertMessage& m) { return dispatcher.Send(c, m); },
        [&] { dispatcher.Retry(c); });

    // A slave 3 FTU above its reference (limit 1) at every read, once a
    // minute; waiting 10 minutes, alarms after 20 and every 10 after that.
    StationEntry st;
    st.S.Name = "Fjord";
    st.R.THigh = st.R.TLow = 4.0;
    ReferenceValues ref;
    ref.Turbidity = 1.0;
    const Millis minute = 60 * 1000;
    std::vector<int> states;
    std::vector<std::pair<int, std::string>> received;  // minute, subject
    for (int m = 0; m <= 36; ++m) {
        clock.AdvanceTo(m * minute);
        if (m == 36)
            c.MailServerPort = taking.Port();  // the server takes mail again
        states.push_back(alerts.RelativeCheck(st, ref, clock.Now()));
        while (received.size() < sms.size())
            received.emplace_back(m, Subject(SmsText(sms[received.size()])));
    }
    const std::vector<std::pair<int, std::string>> want = {
        {11, "Fjord: First warning."}, {21, "Fjord: Alarm!"}, {31, "Fjord: Alarm!"}};
    EXPECT_EQ(received, want);
    EXPECT_EQ(states[10], 1);
    EXPECT_EQ(states[11], 2);
    EXPECT_EQ(states[20], 2);
    EXPECT_EQ(states[21], 3);
    EXPECT_EQ(states[35], 3);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "refused"));

    // The mail way owed the warning and two alarms of one station: it gets
    // the newest, once; the SMS way owed nothing and sent nothing again.
    EXPECT_TRUE(dispatcher.Delivery().Mail.Undelivered.empty());
    EXPECT_TRUE(dispatcher.Delivery().Sms.Undelivered.empty());
    const std::string mail = test::ReadBytes(dir / "mail/1.eml");
    EXPECT_NE(mail.find("Subject: Fjord: Alarm!"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Ref T (FTU): 1.00 FTU. Value: 4.00 FTU."), std::string::npos) << mail;
    EXPECT_FALSE(std::filesystem::exists(dir / "mail/2.eml"));
    EXPECT_EQ(sms.size(), 3u);
}

TEST(AlertDelivery, AWayThatFailedIsTriedAgainAfterAMinuteAndForgetsWhenSwitchedOff) {
    VirtualClock clock;
    VirtualWaiter w(clock);
    PortMap ports;  // no device for the modem's port: the SMS way fails
    AlertDispatcher dispatcher(ports, w, clock, nullptr);
    AlertConfig c;
    c.SendSms = true;
    c.SmsPort = 7;
    c.SmsNumbers = "4791234567";
    AlertMessage warning{"Fjord: First warning.", "text", true, "Fjord", ""};
    AlertMessage alarm{"Fjord: Alarm!", "text", false, "Fjord", ""};
    AlertMessage other{"Bay: Alarm!", "text", false, "Bay", ""};
    EXPECT_FALSE(dispatcher.Send(c, warning));
    EXPECT_NE(dispatcher.LastError().find("Com7 has no device"), std::string::npos)
        << dispatcher.LastError();
    EXPECT_FALSE(dispatcher.Send(c, other));
    EXPECT_FALSE(dispatcher.Send(c, alarm));
    // One per station, the newest in place of the older.
    const std::vector<AlertMessage>& owed = dispatcher.Delivery().Sms.Undelivered;
    ASSERT_EQ(owed.size(), 2u);
    EXPECT_EQ(owed[0].Subject, "Bay: Alarm!");
    EXPECT_EQ(owed[1].Subject, "Fjord: Alarm!");
    EXPECT_TRUE(dispatcher.Delivery().Mail.Undelivered.empty()) << "mail is off";
    // Within the minute nothing is tried.
    const TDateTime failed = dispatcher.Delivery().Sms.LastFailure;
    clock.Advance(30 * 1000);
    EXPECT_FALSE(dispatcher.Retry(c));
    EXPECT_TRUE(dispatcher.LastError().empty());
    EXPECT_EQ(dispatcher.Delivery().Sms.LastFailure, failed);
    clock.Advance(30 * 1000);
    EXPECT_FALSE(dispatcher.Retry(c));
    EXPECT_GT(dispatcher.Delivery().Sms.LastFailure, failed);
    c.SendSms = false;
    EXPECT_TRUE(dispatcher.Retry(c));
    EXPECT_TRUE(dispatcher.Delivery().Sms.Undelivered.empty());
}

TEST(AlertDelivery, EachRuleOfAStationKeepsItsOwnUndeliveredAlert) {
    VirtualClock clock;
    VirtualWaiter w(clock);
    PortMap ports;  // the SMS way fails: everything stays owed
    AlertDispatcher dispatcher(ports, w, clock, nullptr);
    AlertConfig c;
    c.SendSms = true;
    c.SmsPort = 7;
    c.SmsNumbers = "4791234567";
    const AlertMessage limit{"Fjord: Alarm!", "Max", false, "Fjord", ""};
    const AlertMessage silent{"Fjord: First warning.", "No data", true, "Fjord", "silent"};
    const AlertMessage silentAgain{"Fjord: Alarm!", "No data", false, "Fjord", "silent"};
    const AlertMessage stuck{"Fjord: First warning.", "Temp", true, "Fjord", "flat"};
    for (const AlertMessage& m : {limit, silent, stuck, silentAgain})
        EXPECT_FALSE(dispatcher.Send(c, m));
    // The newest of each rule, in the order they became owed.
    const std::vector<AlertMessage>& owed = dispatcher.Delivery().Sms.Undelivered;
    ASSERT_EQ(owed.size(), 3u);
    EXPECT_EQ(owed[0].Body, "Max");
    EXPECT_EQ(owed[1].Rule, "flat");
    EXPECT_EQ(owed[2].Subject, "Fjord: Alarm!");
    EXPECT_EQ(owed[2].Rule, "silent");
}

}  // namespace
}  // namespace vx
