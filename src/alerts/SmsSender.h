// Sends an alert as short messages through a GSM modem on a serial line:
// the PIN when the SIM asks for it, the wait for the network, PDU mode and
// one AT+CMGS per message and number.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "link/Transport.h"
#include "link/Waiter.h"

namespace vx {

struct SmsSetup {
    std::string Pin;
    std::string Numbers;  // comma-separated; numbers of 3 characters or fewer are skipped
};

struct SmsOutcome {
    bool Sent = false;  // the modem confirmed the last message
    std::string Why;    // what went wrong, for the trace and the station page
};

// The text sent is subject + "\r\n" + body. `trace` gets each command and
// reply as they happen.
SmsOutcome SendSms(Transport& modem, Waiter& w, const SmsSetup& setup, std::string_view subject,
                   std::string_view body, const std::function<void(std::string_view)>& trace = {});

}  // namespace vx
