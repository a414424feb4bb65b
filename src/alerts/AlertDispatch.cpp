#include "alerts/AlertDispatch.h"

#include "alerts/AlertMail.h"
#include "alerts/SmsSender.h"
#include "link/PosixSerial.h"
#include "mail/CurlSmtpClient.h"

namespace vx {

bool AlertDispatcher::SendSmsNow(const AlertConfig& c, const std::string& subject,
                                 const std::string& body) {
    const std::optional<std::string> device = ports_.PathOf(c.SmsPort);
    if (!device) {
        error_ =
            "SMS not sent: the modem's port Com" + std::to_string(c.SmsPort) + " has no device";
        return false;
    }
    OpenResult port = SerialTransport::Open(*device);
    if (!port.Link) {
        error_ = "SMS not sent: " + *device + ": " + port.Message;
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
    port.Link->Close();
    if (!r.Sent)
        error_ = "SMS not sent: " + *device + ": " + r.Why;
    return r.Sent;
}

bool AlertDispatcher::SendMailNow(const AlertConfig& c, const std::string& subject,
                                  const std::string& body) {
    CurlSmtpClient client(waiter_, clock_, trace_);
    const MailResult r = SendAlertMail(client, c, subject, body);
    if (!r.Ok)
        error_ = "mail not sent: " + r.Error;
    return r.Ok;
}

bool AlertDispatcher::Send(const AlertConfig& c, const AlertMessage& m) {
    error_.clear();
    // A retried alert has the same subject (its text may tell more minutes).
    const std::string& text = m.Subject;
    bool ok = true;
    if (c.SendSms && c.SmsPort > 0 && smsDone_ != text) {
        if (SendSmsNow(c, m.Subject, m.Body))
            smsDone_ = text;
        else
            ok = false;
    }
    if (c.SendMail && mailDone_ != text) {
        const std::string smsError = error_;
        if (SendMailNow(c, m.Subject, m.Body))
            mailDone_ = text;
        else
            ok = false;
        if (!smsError.empty())
            error_ = smsError + "; " + error_;
    }
    if (ok) {
        smsDone_.clear();
        mailDone_.clear();
    } else if (trace_) {
        trace_->Line("Alert \"" + m.Subject + "\": " + error_);
    }
    return ok;
}

}  // namespace vx
