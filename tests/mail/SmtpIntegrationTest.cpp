// libcurl's SMTP against a real mail server on the loopback interface
// (python3-aiosmtpd, started here on a port of the system's choice).
#include <gtest/gtest.h>

#include <filesystem>

#include "mail/CurlSmtpClient.h"
#include "support/Recording.h"
#include "support/SmtpSink.h"
#include "support/TempDir.h"

namespace vx {
namespace {

struct SmtpIntegration : ::testing::Test {
    test::TempDir dir;
    test::SmtpSink server{dir.Path()};
    RealWaiter w;
    test::FixedClock clock{45658.5};
    test::RecordingTrace trace;
    CurlSmtpClient client{w, clock, &trace, SmtpLimits{10000, 20000}};

    MailMessage Message() const {
        MailMessage m;
        m.Server = "127.0.0.1:" + std::to_string(server.Port());
        m.Sender = "LX560 <lx560@example.org>";
        m.Recipients = "ops@example.org, Night <night@example.org>";
        m.Subject = "Telegram";
        return m;
    }
};

TEST_F(SmtpIntegration, MessageArrivesWithItsLinesIntact) {
    ASSERT_GT(server.Port(), 0);
    MailMessage m = Message();
    // A line of a lone dot would end the message early without the escape.
    m.Body = "Station no: 12\n.\n..two\nEnd";
    const MailResult r = client.Send(m);
    ASSERT_TRUE(r.Ok) << r.Error;
    const std::string mail = test::ReadBytes(dir / "1.eml");
    EXPECT_EQ(mail.rfind("MAIL FROM:lx560@example.org\nRCPT TO:ops@example.org\n"
                         "RCPT TO:night@example.org\n\n",
                         0),
              0u)
        << mail;
    const std::size_t body = mail.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(mail.substr(body + 4), "Station no: 12\r\n.\r\n..two\r\nEnd\r\n");
    EXPECT_NE(mail.find("Subject: Telegram\r\n"), std::string::npos);
    bool traced = false;
    for (const std::string& l : trace.lines)
        traced = traced || l.rfind("SMTP < 250", 0) == 0;
    EXPECT_TRUE(traced);
}

TEST_F(SmtpIntegration, FailuresAreReported) {
    ASSERT_GT(server.Port(), 0);
    MailMessage m = Message();
    m.Recipients = "";
    MailResult r = client.Send(m);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("no recipients"), std::string::npos) << r.Error;

    m = Message();
    m.Server = "127.0.0.1:" + std::to_string(server.Port() == 1 ? 2 : 1);
    r = client.Send(m);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.empty());
    EXPECT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.back().rfind("Mail not sent: ", 0), 0u) << trace.lines.back();
    EXPECT_FALSE(std::filesystem::exists(dir / "1.eml"));
}

}  // namespace
}  // namespace vx
