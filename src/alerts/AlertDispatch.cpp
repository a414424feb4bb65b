/*
 * Carries out alert delivery: one modem or mail send per message, ordered draining of a way's
 * backlog, and the Send and Retry entry points that decide which ways may try. Send and Retry both
 * clear the failure list, run Deliver for each switched-on way, and rebuild the last error from
 * the failures collected. Deliver stamps LastFailure, which Retry reads to hold a way back.
 */
#include "alerts/AlertDispatch.h"

#include <algorithm>

#include "alerts/AlertMail.h"
#include "alerts/SmsSender.h"
#include "link/PosixSerial.h"
#include "mail/CurlSmtpClient.h"

namespace vx {
namespace {

constexpr double kMinutesPerDay = 1440.0;

// Port 0 means no modem, so SMS is on only with a positive port.
bool SmsOn(const AlertConfig& c) {
    return c.SendSms && c.SmsPort > 0;
}

// One station's alerts of one kind of rule take each other's place; an
// alert of no station (a caller's own) is matched by its subject.
bool SameSource(const AlertMessage& a, const AlertMessage& b) {
    // A station alert never matches a station-less one, since their stations differ.
    if (a.Station.empty() && b.Station.empty())
        return a.Subject == b.Subject;
    return a.Station == b.Station && a.Rule == b.Rule;
}

}  // namespace

bool AlertDispatcher::SendSmsNow(const AlertConfig& c, const std::string& subject,
                                 const std::string& body) {
    OpenResult port;
    std::string where = "Com" + std::to_string(c.SmsPort);
    // An installed opener replaces the port lookup. Otherwise the PortMap gives a device path,
    // which then names the port in errors instead of "ComN".
    if (openSms_) {
        port = openSms_(c);
    } else {
        const std::optional<std::string> device = ports_.PathOf(c.SmsPort);
        if (!device) {
            error_ = "SMS not sent: the modem's port " + where + " has no device";
            return false;
        }
        where = *device;
        port = SerialTransport::Open(*device);
    }
    if (!port.Link) {
        error_ = "SMS not sent: " + where + ": " + port.Message;
        return false;
    }
    LineSettings line;
    line.Baud = static_cast<std::uint32_t>(c.SmsBaud);
    line.Parity = 'n';
    line.Wlen = 8;
    port.Link->ApplyLine(line);
    const SmsOutcome r = SendSms(*port.Link, waiter_, {c.SmsPin, c.SmsNumbers}, subject, body,
                                 [this](std::string_view t) {
                                     if (trace_)
                                         trace_->Line("SMS: " + std::string(t));
                                 });
    // Closed after every message, sent or not.
    port.Link->Close();
    if (!r.Sent)
        error_ = "SMS not sent: " + where + ": " + r.Why;
    return r.Sent;
}

bool AlertDispatcher::SendMailNow(const AlertConfig& c, const std::string& subject,
                                  const std::string& body) {
    // A new client for each mail, from the installed maker or else libcurl SMTP.
    const std::unique_ptr<MailClient> client =
        makeMail_ ? makeMail_() : std::make_unique<CurlSmtpClient>(waiter_, clock_, trace_);
    const MailResult r = SendAlertMail(*client, c, subject, body);
    if (!r.Ok)
        error_ = "mail not sent: " + r.Error;
    return r.Ok;
}

bool AlertDispatcher::Deliver(Way way, const AlertConfig& c) {
    AlertWayBacklog& b = BacklogOf(way);
    // Works oldest first. A success removes the message; the first failure stops, keeping it and
    // all later ones.
    while (!b.Undelivered.empty()) {
        const AlertMessage& m = b.Undelivered.front();
        const bool sent =
            way == Way::Sms ? SendSmsNow(c, m.Subject, m.Body) : SendMailNow(c, m.Subject, m.Body);
        if (!sent) {
            b.LastFailure = clock_.Now();
            failures_.push_back(error_);
            if (trace_)
                trace_->Line("Alert \"" + m.Subject + "\": " + error_);
            return false;
        }
        b.Undelivered.erase(b.Undelivered.begin());
    }
    // Zero marks a drained backlog, which Retry may try at once.
    b.LastFailure = 0;
    return true;
}

bool AlertDispatcher::Send(const AlertConfig& c, const AlertMessage& m) {
    failures_.clear();
    bool ok = true;
    for (const Way way : {Way::Sms, Way::Mail}) {
        std::vector<AlertMessage>& owed = BacklogOf(way).Undelivered;
        if (!(way == Way::Sms ? SmsOn(c) : c.SendMail)) {
            owed.clear();  // switched off: nothing is owed any more
            continue;
        }
        // Dropping an owed alert of the same source keeps one per station and rule. The new alert
        // goes out at once, without Retry's wait.
        std::erase_if(owed, [&](const AlertMessage& o) { return SameSource(o, m); });
        owed.push_back(m);
        // Deliver is evaluated first, so an earlier way's failure does not skip this one.
        ok = Deliver(way, c) && ok;
    }
    error_.clear();
    for (const std::string& f : failures_)
        error_ += (error_.empty() ? "" : "; ") + f;
    return ok;
}

bool AlertDispatcher::Retry(const AlertConfig& c) {
    failures_.clear();
    bool ok = true;
    const TDateTime now = clock_.Now();
    for (const Way way : {Way::Sms, Way::Mail}) {
        AlertWayBacklog& b = BacklogOf(way);
        if (!(way == Way::Sms ? SmsOn(c) : c.SendMail)) {
            b.Undelivered.clear();
            continue;
        }
        if (b.Undelivered.empty())
            continue;
        // Minutes to a millionth, so that a read on the minute counts as on it.
        const double since = (now - b.LastFailure) * kMinutesPerDay;
        // A failure at 12:00:00 is retried from 12:01:00 on; the 1e-6 lets a span computed just
        // under one minute count as one.
        if (b.LastFailure != 0 && since < kRetryMinutes - 1e-6) {
            // A held-back way still owes, so the result is false.
            ok = false;
            continue;
        }
        ok = Deliver(way, c) && ok;
    }
    error_.clear();
    for (const std::string& f : failures_)
        error_ += (error_.empty() ? "" : "; ") + f;
    return ok;
}

}  // namespace vx
