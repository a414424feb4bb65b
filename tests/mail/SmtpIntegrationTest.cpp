// libcurl's SMTP against a real mail server on the loopback interface
// (python3-aiosmtpd, started here on a port of the system's choice).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "mail/CurlSmtpClient.h"
#include "support/Recording.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// The mail server: it writes each message it takes to <folder>/<n>.eml.
class SmtpSink {
  public:
    explicit SmtpSink(const std::string& folder) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl("/usr/bin/python3", "python3", SMTP_SINK_PATH, folder.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        std::string text;
        if (test::ReadUntil(out[0], text, "\n"))
            if (text.rfind("port ", 0) == 0)
                port_ = std::stoi(text.substr(5));
        close(out[0]);
    }
    ~SmtpSink() {
        if (stdin_ >= 0)
            close(stdin_);  // the server ends when its input closes
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 2000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                usleep(5000);
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

struct SmtpIntegration : ::testing::Test {
    test::TempDir dir;
    SmtpSink server{dir.Path()};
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
