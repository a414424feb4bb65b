// The mail client of the programs: libcurl's SMTP, driven through its multi
// interface from a Waiter, so that the user-interface thread keeps running
// while a server is slow. Every step of the conversation goes to the trace.
#pragma once

#include <functional>
#include <memory>

#include "link/Waiter.h"
#include "mail/MailClient.h"

namespace vx {

class Trace;

struct SmtpLimits {
    Millis Connect = 30000;  // to reach the server
    Millis Total = 120000;   // for the whole conversation
};

class CurlSmtpClient final : public MailClient {
  public:
    // `clock` dates the message; `trace` (may be null) gets the conversation.
    CurlSmtpClient(Waiter& waiter, const Clock& clock, Trace* trace, SmtpLimits limits = {});
    ~CurlSmtpClient() override;
    CurlSmtpClient(const CurlSmtpClient&) = delete;
    CurlSmtpClient& operator=(const CurlSmtpClient&) = delete;

    MailResult Send(const MailMessage& message) override;

    // Ends a sending under way (the application closes, the user cancels).
    std::function<bool()> Cancelled;

  private:
    Waiter& waiter_;
    const Clock& clock_;
    Trace* trace_;
    SmtpLimits limits_;
};

// The local time's offset from UTC in minutes, now.
int LocalUtcOffsetMinutes();

}  // namespace vx
