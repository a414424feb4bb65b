/*
 * Builds an alert's mail from the mail settings and sends it, refusing before any contact when no
 * server is set or the body is empty.
 */
#include "alerts/AlertMail.h"

namespace vx {

MailMessage AlertMailMessage(const AlertConfig& c, const std::string& subject,
                             const std::string& body) {
    MailMessage m;
    // A port of 0 or less becomes 25, so server "smtp" with port 0 gives "smtp:25".
    m.Server = c.MailServer + ":" + std::to_string(c.MailServerPort > 0 ? c.MailServerPort : 25);
    m.Sender = c.MailFrom;
    m.Recipients = c.MailTo;
    m.Subject = subject;
    m.Body = body;
    return m;
}

MailResult SendAlertMail(MailClient& client, const AlertConfig& c, const std::string& subject,
                         const std::string& body) {
    if (c.MailServer.empty())
        return {false, "no mail server is set"};
    if (body.empty())
        return {false, "the alert has no text"};
    return client.Send(AlertMailMessage(c, subject, body));
}

}  // namespace vx
