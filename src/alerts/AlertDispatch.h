// Sends a due alert by the ways switched on in the settings: as short
// messages through the GSM modem on the settings' serial port, and as
// mail. The alert counts as sent only when every way has delivered it; a
// way that delivered it already is not repeated when it is tried again.
#pragma once

#include <string>

#include "alerts/AlertConfig.h"
#include "alerts/AlertRules.h"
#include "data/Interfaces.h"
#include "link/PortMap.h"
#include "link/Waiter.h"

namespace vx {

class AlertDispatcher {
  public:
    // `ports` turns the SMS port number into a device; `trace` (may be
    // null) gets the modem and mail conversations.
    AlertDispatcher(const PortMap& ports, Waiter& waiter, const Clock& clock, Trace* trace)
        : ports_(ports), waiter_(waiter), clock_(clock), trace_(trace) {}

    // True when the alert went out (or no way is switched on); otherwise
    // LastError() tells what failed.
    bool Send(const AlertConfig& c, const AlertMessage& m);
    // Each of the ways switched on, once, without the memory of Send.
    bool SendSmsNow(const AlertConfig& c, const std::string& subject, const std::string& body);
    bool SendMailNow(const AlertConfig& c, const std::string& subject, const std::string& body);

    const std::string& LastError() const { return error_; }

  private:
    const PortMap& ports_;
    Waiter& waiter_;
    const Clock& clock_;
    Trace* trace_;
    std::string error_;
    // The subject of the alert each way delivered while another way failed.
    std::string smsDone_, mailDone_;
};

}  // namespace vx
