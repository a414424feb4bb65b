// Sends due alerts by the ways switched on in the settings: as short
// messages through the GSM modem on the settings' serial port, and as mail.
// Each way keeps its own delivery state: what it could not deliver it keeps
// and tries again (the newest alert of each station and rule: a later one
// of the same station and rule takes the place of one not yet delivered, as
// it tells the later state), and what it delivered it never sends again. The rules'
// timing does not wait for delivery: a mail server that refuses changes
// nothing for the SMS, and the reverse.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alerts/AlertConfig.h"
#include "alerts/AlertRules.h"
#include "data/Interfaces.h"
#include "link/PortMap.h"
#include "link/Transport.h"
#include "link/Waiter.h"
#include "mail/MailClient.h"

namespace vx {

// What one way (SMS or mail) owes: the alerts it has not delivered, oldest
// first, at most one per station and rule.
struct AlertWayBacklog {
    std::vector<AlertMessage> Undelivered;
    TDateTime LastFailure = 0;  // when its last try failed (0: never)
};

// The delivery state of both ways, as a plain value so that it can be kept
// between runs.
struct AlertDeliveryState {
    AlertWayBacklog Sms, Mail;
};

class AlertDispatcher {
  public:
    // How a way reaches its peer. The defaults open the serial device the
    // SMS port number is bound to, and speak SMTP through libcurl.
    using SmsLineOpener = std::function<OpenResult(const AlertConfig&)>;
    using MailClientMaker = std::function<std::unique_ptr<MailClient>()>;

    // A way that failed is tried again this long after its failure at the
    // earliest (a modem that does not answer holds the reader for its
    // time-outs), unless a new alert is due.
    static constexpr double kRetryMinutes = 1;

    // `ports` turns the SMS port number into a device; `trace` (may be
    // null) gets the modem and mail conversations.
    AlertDispatcher(const PortMap& ports, Waiter& waiter, const Clock& clock, Trace* trace)
        : ports_(ports), waiter_(waiter), clock_(clock), trace_(trace) {}

    // Hands a due alert to every way switched on; each delivers what it
    // still owes, then this one. True when no way switched on owes anything
    // afterwards; otherwise LastError() tells what failed.
    bool Send(const AlertConfig& c, const AlertMessage& m);
    // Each way switched on tries again what it owes (see kRetryMinutes).
    // True when no way switched on owes anything afterwards.
    bool Retry(const AlertConfig& c);
    // Each of the ways, once, outside the delivery state (the test alert).
    bool SendSmsNow(const AlertConfig& c, const std::string& subject, const std::string& body);
    bool SendMailNow(const AlertConfig& c, const std::string& subject, const std::string& body);

    const std::string& LastError() const { return error_; }
    const AlertDeliveryState& Delivery() const { return state_; }
    void RestoreDelivery(AlertDeliveryState state) { state_ = std::move(state); }

    void SetSmsLine(SmsLineOpener open) { openSms_ = std::move(open); }
    void SetMailClient(MailClientMaker make) { makeMail_ = std::move(make); }

  private:
    enum class Way { Sms, Mail };
    AlertWayBacklog& BacklogOf(Way way) { return way == Way::Sms ? state_.Sms : state_.Mail; }
    // Delivers the backlog of `way` in order, up to the first failure.
    bool Deliver(Way way, const AlertConfig& c);

    const PortMap& ports_;
    Waiter& waiter_;
    const Clock& clock_;
    Trace* trace_;
    std::string error_;
    std::vector<std::string> failures_;  // of the Send or Retry under way
    AlertDeliveryState state_;
    SmsLineOpener openSms_;
    MailClientMaker makeMail_;
};

}  // namespace vx
