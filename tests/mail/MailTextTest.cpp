// The message as it goes to the server: header lines that cannot be
// extended from a setting, CR LF line ends, and server and address texts.
#include "mail/MailClient.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Wednesday 1 January 2025, 12:00:00.
constexpr TDateTime kNoon = 45658.5;

TEST(MailText, HeaderAndBody) {
    MailMessage m;
    m.Sender = "Station <lx@example.org>";
    m.Recipients = "a@example.org, \"Ops, night\" <b@example.org>";
    m.Subject = "LX560 telegram";
    m.Body = "Station no: 12\nCH1 T 7.1\r\n.hidden\rEnd";
    EXPECT_EQ(ComposeMail(m, kNoon, 60),
              "From: \"Station\" <lx@example.org>\r\n"
              "To: <a@example.org>,\r\n \"Ops, night\" <b@example.org>\r\n"
              "Subject: LX560 telegram\r\n"
              "Date: Wed, 01 Jan 2025 12:00:00 +0100\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=windows-1252\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "\r\n"
              "Station no: 12\r\nCH1 T 7.1\r\n.hidden\r\nEnd\r\n");
}

TEST(MailText, SettingsCannotAddHeaderLines) {
    MailMessage m;
    m.Sender = "x@example.org";
    m.Recipients = "y@example.org";
    m.Subject = "Alert\r\nBcc: victim@example.org";
    const std::string text = ComposeMail(m, kNoon, -150);
    EXPECT_NE(text.find("Subject: Alert  Bcc: victim@example.org\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(text.find("Date: Wed, 01 Jan 2025 12:00:00 -0230\r\n"), std::string::npos);
}

TEST(MailText, EightBitSubjectIsEncoded) {
    MailMessage m;
    m.Subject = "M\xE5ling";  // "Måling" in windows-1252
    const std::string text = ComposeMail(m, kNoon, 0);
    EXPECT_NE(text.find("Subject: =?windows-1252?Q?M=E5ling?=\r\n"), std::string::npos) << text;
}

TEST(MailText, LongLinesAreBroken) {
    const std::string body = CrLfLines(std::string(2000, 'x'));
    EXPECT_EQ(body, std::string(998, 'x') + "\r\n" + std::string(998, 'x') + "\r\n" +
                        std::string(4, 'x') + "\r\n");
}

TEST(MailText, ServerNames) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"mail.example.org", "smtp://mail.example.org:25"},
        {" mail.example.org:2525 ", "smtp://mail.example.org:2525"},
        {"127.0.0.1:1025", "smtp://127.0.0.1:1025"},
        {"[::1]:1025", "smtp://[::1]:1025"},
        {"", ""},
        {"mail example", ""},
        {"evil/path", ""},
        {"user@host", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmtpUrl(c.in), c.out) << c.in;
}

TEST(MailText, AddressLists) {
    const auto list = ParseAddressList("a@x.org,, \"Doe, J\" <j@x.org> ,K <k@x.org>");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Address, "a@x.org");
    EXPECT_EQ(list[1].Name, "Doe, J");
    EXPECT_EQ(list[1].Address, "j@x.org");
    EXPECT_EQ(list[2].Name, "K");
    EXPECT_TRUE(ParseAddressList(" , ").empty());
}

}  // namespace
}  // namespace vx
