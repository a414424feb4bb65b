// Mail out through SMTP: the message as the program hands it over, the
// text that goes to the server, and the client interface. The programs use
// libcurl's SMTP (CurlSmtpClient); tests may put a recording client in its
// place. Qt-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"

namespace vx {

struct MailMessage {
    // "host" or "host:port" (port 25 when none is given).
    std::string Server;
    // "Name <address>" or a bare address.
    std::string Sender;
    // Entries as for the sender, separated by ",".
    std::string Recipients;
    std::string Subject;
    // Lines in any line-end convention; sent with CR LF.
    std::string Body;
};

struct MailResult {
    bool Ok = false;
    // What failed and where ("smtp://mail.example.org:25: Couldn't connect ...").
    std::string Error;
};

class MailClient {
  public:
    virtual ~MailClient() = default;
    // Connects, sends and disconnects; a failure ends the sending and is
    // reported, never swallowed.
    virtual MailResult Send(const MailMessage& message) = 0;
};

struct MailAddress {
    std::string Name;     // may be empty
    std::string Address;  // what goes into MAIL FROM / RCPT TO
};

// "Name <a@b>, c@d" -> {Name, a@b}, {"", c@d}. Empty entries are skipped;
// an entry without "<" is taken whole as the address.
std::vector<MailAddress> ParseAddressList(std::string_view list);

// The server as an URL: "mail.example.org" -> "smtp://mail.example.org:25".
// Empty when the text cannot name a server (empty, blanks or control
// characters inside).
std::string SmtpUrl(std::string_view server);

// The message as it goes to the server after DATA: header lines (From, To,
// Subject, Date, MIME-Version, Content-Type), an empty line and the body,
// every line ended by CR LF. Header values lose their line breaks, so that a
// setting cannot add header lines; a subject with bytes above 127 is
// encoded (RFC 2047). Body lines longer than 998 characters are broken.
// The leading-dot escape is the transport's business (libcurl does it).
// `localNow` and `utcOffsetMinutes` give the Date line.
std::string ComposeMail(const MailMessage& message, TDateTime localNow, int utcOffsetMinutes);

// The body with every line end made CR LF (bare CR, bare LF, CR LF alike)
// and lines longer than 998 characters broken; ends with CR LF.
std::string CrLfLines(std::string_view text);

}  // namespace vx
