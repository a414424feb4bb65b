// The daily digest: due once a day from the time set, staying due until a
// mail server took it; it reaches a real SMTP server (aiosmtpd) with each
// station's last sample as the simulator gave it, the alerts of the day
// and the stations that are silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "SilenceBench.h"
#include "alerts/AlertDispatch.h"
#include "alerts/DailyDigest.h"
#include "mail/CurlSmtpClient.h"
#include "stations/AlertStateFile.h"
#include "support/SmtpSink.h"

namespace vx {
namespace {

using test::At;
using test::Bench;
using test::Faults;
using test::kMinute;

TEST(DailyDigest, DueOnceADayFromItsTime) {
    AlertConfig c;
    c.MailServer = "mail.example.org";
    c.Silence.Digest = true;
    c.Silence.DigestMinute = 7 * 60;  // 07:00
    const TDateTime day = *EncodeDate(2025, 1, 2);
    const TDateTime seven = day + 7.0 / 24;
    struct Case {
        std::optional<TDateTime> last;
        TDateTime now;
        bool due;
        const char* legend;
    };
    const Case cases[] = {
        {std::nullopt, seven - kMinute, false, "06:59, never sent"},
        {std::nullopt, seven, true, "07:00, never sent"},
        {seven - 1, seven + 5 * kMinute, true, "yesterday's sent"},
        {seven + 2 * kMinute, seven + 5 * kMinute, false, "today's sent"},
        {seven - 1 + kMinute, day + 0.25, false, "06:00: yesterday's went out, today's not yet"},
        {seven - 3, day + 0.9, true, "none for days: today's, once"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(DigestDue(c, k.last, k.now), k.due) << k.legend;
    AlertConfig noServer = c;
    noServer.MailServer.clear();
    EXPECT_FALSE(DigestDue(noServer, std::nullopt, seven + kMinute));
    AlertConfig off = c;
    off.Silence.Digest = false;
    EXPECT_FALSE(DigestDue(off, std::nullopt, seven + kMinute));
}

// The simulator's newest CTD line at `t` as "Press 10.02, Temp 8.123, ...",
// read from its page by the "#Date" line.
std::string SimValues(TDateTime t) {
    std::istringstream page(sim::StationSim({}).T55Page(0, t));
    std::vector<std::string> columns, values;
    std::string line;
    while (std::getline(page, line)) {
        line = line.substr(0, line.find('<'));
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            if (w != "-")
                f.push_back(w);
        if (line.rfind("#Date", 0) == 0)
            columns = f;
        else if (values.empty() && line.rfind(FormatDateTime(t, "yyyy-mm-dd hh:nn"), 0) == 0)
            values = f;
    }
    std::string text;
    for (std::size_t i = 2; i < columns.size() && i < values.size(); ++i)
        text += (text.empty() ? "" : ", ") + columns[i] + " " + values[i];
    return text;
}

TEST(DailyDigest, ArrivesOnceADayWithTheStationsAndStaysDueWhileTheServerRefuses) {
    test::TempDir mail;
    std::filesystem::create_directories(mail / "refused");
    std::filesystem::create_directories(mail / "taken");
    test::SmtpSink refusing(mail / "refused", test::SmtpSink::Mode::Refuse);
    test::SmtpSink taking(mail / "taken");
    ASSERT_GT(refusing.Port(), 0);
    ASSERT_GT(taking.Port(), 0);

    SilenceSettings s;
    s.SilentStation = true;
    s.Digest = true;
    s.DigestMinute = 14 * 60 + 5;  // 14:05
    Bench b(s);
    b.config.MailServer = "127.0.0.1";
    b.config.MailServerPort = refusing.Port();
    b.config.MailFrom = "stations@vessel.example";
    b.config.MailTo = "duty@shore.example";
    b.rules->SetConfig(b.config);
    RealWaiter mailWaiter;  // the mail server answers in real time
    PortMap ports;
    AlertDispatcher dispatcher(ports, mailWaiter, b.clock, nullptr);
    dispatcher.SetMailClient(
        [&] { return std::make_unique<CurlSmtpClient>(mailWaiter, b.clock, nullptr); });
    std::vector<TDateTime> tries;
    b.rules->SetLog(AlertLogFilePath(b.dir / "VX800TCPdb.DBS"));
    b.rules->SetDigestSender([&](const std::string& subject, const std::string& body) {
        tries.push_back(b.clock.Now());
        return dispatcher.SendMailNow(b.config, subject, body);
    });

    b.Play(Faults(), "Fjord");
    sim::StationSimOptions stop = Faults();
    stop.StopAfter = 2;  // Bay's last sample is taken at 12:20
    b.Play(stop, "Bay");
    b.RunUntil(At(14, 15));
    // Tried once a minute from 14:05 on, while the server refuses.
    ASSERT_GE(tries.size(), 9u);
    EXPECT_GE(tries.front(), At(14, 5));
    EXPECT_LE(tries.front(), At(14, 6) + 10.0 / 86400);
    EXPECT_TRUE(std::filesystem::is_empty(mail / "refused"));
    b.config.MailServerPort = taking.Port();  // the server takes mail again
    b.rules->SetConfig(b.config);
    b.RunUntil(At(14, 40));
    EXPECT_LE(tries.back(), At(14, 16) + 10.0 / 86400) << "tried no more once sent";

    const std::string eml = test::ReadBytes(mail / "taken/1.eml");
    EXPECT_FALSE(std::filesystem::exists(mail / "taken/2.eml"));
    EXPECT_NE(eml.find("Subject: Daily digest 2025-01-01: 1 silent station\r\n"), std::string::npos)
        << eml;
    // Each station's newest sample, with the values the simulator gave:
    // Fjord was read last at 14:10.
    EXPECT_NE(eml.find("Fjord: last sample 2025-01-01 14:10: " + SimValues(At(14, 10)) + "\r\n"),
              std::string::npos)
        << eml;
    EXPECT_NE(eml.find("Bay: last sample 2025-01-01 12:20: " + SimValues(At(12, 20)) +
                       " (silent) (Silent Alarm)\r\n"),
              std::string::npos)
        << eml;
    // The day's alerts: Bay's warning and alarms.
    const std::size_t alerts = eml.find("Alerts of the last 24 hours:\r\n");
    const std::size_t silent =
        eml.find("Silent stations:\r\nBay: no data since 2025-01-01 12:20\r\n");
    ASSERT_NE(alerts, std::string::npos) << eml;
    ASSERT_NE(silent, std::string::npos) << eml;
    const std::string day = eml.substr(alerts, silent - alerts);
    EXPECT_NE(day.find("  Bay: First warning. Alarm: No data since 2025-01-01 12:20."),
              std::string::npos)
        << day;
    EXPECT_NE(day.find("  Bay: Alarm! Alarm: No data since 2025-01-01 12:20."), std::string::npos)
        << day;
    EXPECT_EQ(day.find("Fjord"), std::string::npos) << day;

    // The next day's, once.
    b.RunUntil(At(14 + 24, 10));
    EXPECT_TRUE(std::filesystem::exists(mail / "taken/2.eml"));
    EXPECT_FALSE(std::filesystem::exists(mail / "taken/3.eml"));
    EXPECT_NE(test::ReadBytes(mail / "taken/2.eml").find("Subject: Daily digest 2025-01-02: "),
              std::string::npos);
}

}  // namespace
}  // namespace vx
