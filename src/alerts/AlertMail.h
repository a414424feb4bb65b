// An alert as mail through the SMTP client.
#pragma once

#include <string>

#include "alerts/AlertConfig.h"
#include "alerts/AlertRules.h"
#include "mail/MailClient.h"

namespace vx {

// The message of an alert with the mail settings: "MailServer" and
// "MailServerPort", "MailFrom", "MailTo" (comma-separated).
MailMessage AlertMailMessage(const AlertConfig& c, const std::string& subject,
                             const std::string& body);

// Sends only when a server is set and the body is not empty; the error
// names what failed.
MailResult SendAlertMail(MailClient& client, const AlertConfig& c, const std::string& subject,
                         const std::string& body);

}  // namespace vx
