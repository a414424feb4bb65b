/*
 * Drives a GSM modem through AT commands to send an alert as PDU-mode short messages. SendSms runs
 * a fixed order: the SIM PIN check, network registration and PDU mode. Then, for each number and
 * each PDU, it waits for an AT+CMGS prompt, writes the PDU and waits for a confirmation. ModemTalk
 * writes each command and, in Expect, gathers the modem's replies through a polling ticker until
 * an expected text, an error or a time-out, tracing both directions.
 */
#include "alerts/SmsSender.h"

#include <cctype>

#include "alerts/SmsPdu.h"

namespace vx {
namespace {

constexpr Millis kReplyTimeout = 20000;
constexpr Millis kPoll = 100;
constexpr Millis kAfterReply = 500;
constexpr Millis kAfterPin = 5000;
constexpr Millis kRegisterTime = 20000;

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class ModemTalk {
  public:
    ModemTalk(Transport& t, Waiter& w, const std::function<void(std::string_view)>& trace)
        : t_(t), w_(w), trace_(trace) {}

    bool Write(std::string_view text) {
        if (trace_)
            trace_(std::string("> ") + std::string(text));
        return t_.Write(text).Ok();
    }

    // 1 or 2 for the expected text seen first, 0 for an error, a time-out or
    // a broken line; then half a second passes.
    int Expect(std::string_view first, std::string_view second = {}) {
        std::string replies;
        int result = 0;
        // Every 100 ms the ticker drains the line into replies, lowercased so that matching
        // ignores case; a failed read marks the line broken.
        const auto ticker = w_.AddTicker(kPoll, [&] {
            char buffer[512];
            for (;;) {
                const IoResult r = t_.Read(buffer, sizeof buffer);
                if (!r.Ok()) {
                    broken_ = true;
                    return;
                }
                if (r.Count == 0)
                    return;
                replies += Lower(std::string(buffer, r.Count));
            }
        });
        w_.WaitFor(
            [&] {
                if (replies.find(Lower(std::string(first))) != std::string::npos)
                    result = 1;
                else if (!second.empty() &&
                         replies.find(Lower(std::string(second))) != std::string::npos)
                    result = 2;
                // The first text is checked before the second. "error" anywhere in the replies
                // also ends the wait, leaving 0 unless an expected text came too.
                return result != 0 || broken_ || replies.find("error") != std::string::npos;
            },
            kReplyTimeout);
        w_.RemoveTicker(ticker);
        if (trace_)
            trace_(std::string("< ") + replies);
        last_ = replies;
        w_.Sleep(kAfterReply);
        return result;
    }

    const std::string& Last() const { return last_; }

  private:
    Transport& t_;
    Waiter& w_;
    const std::function<void(std::string_view)>& trace_;
    bool broken_ = false;
    std::string last_;
};

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    return s.substr(start);
}

SmsOutcome Failed(std::string why) {
    return {false, std::move(why)};
}

}  // namespace

SmsOutcome SendSms(Transport& modem, Waiter& w, const SmsSetup& setup, std::string_view subject,
                   std::string_view body, const std::function<void(std::string_view)>& trace) {
    ModemTalk talk(modem, w, trace);
    if (!talk.Write("AT+CPIN?\r"))
        return Failed("the modem's line cannot be written");
    // The first reply means the SIM is ready; the second means it wants the PIN.
    const int pin = talk.Expect("+CPIN: READY", "+CPIN: SIM PIN");
    if (pin == 0)
        return Failed("the modem did not say whether its SIM is ready");
    if (pin == 2) {
        talk.Write("AT+CPIN=" + setup.Pin + "\r");
        if (talk.Expect("ok") != 1)
            return Failed("the SIM refused the PIN");
        w.Sleep(kAfterPin);
    }
    // Registration: searching ("0,2") is waited out for up to 20 s.
    const Millis until = w.Now() + kRegisterTime;
    for (;;) {
        talk.Write("AT+CREG?\r");
        // Repeats once a second while the modem reports "0,2", for up to 20 s; any other reply
        // ends the loop.
        if (talk.Expect("+creg: 0,1", "+creg: 0,2") != 2 || w.Now() >= until)
            break;
        w.Sleep(1000);
    }
    // A fresh query decides, so a loop that timed out still fails unless the modem now reports
    // "0,1".
    talk.Write("AT+CREG?\r");
    if (talk.Expect("+creg: 0,1") != 1)
        return Failed("the modem is not registered in a network");
    talk.Write("AT+CMGF=0\r");
    if (talk.Expect("ok") != 1)
        return Failed("the modem refused PDU mode");

    const std::string text = std::string(subject) + "\r\n" + std::string(body);
    SmsOutcome outcome = Failed("no number to send to");
    std::string numbers = setup.Numbers;
    // An empty Numbers runs once with an empty piece and ends with "no number to send to".
    for (std::size_t at = 0; at <= numbers.size();) {
        std::size_t comma = numbers.find(',', at);
        if (comma == std::string::npos)
            comma = numbers.size();
        const std::string number = Trim(numbers.substr(at, comma - at));
        at = comma + 1;
        // Pieces of three characters or fewer, such as the empty piece after a trailing comma, are
        // skipped.
        if (number.size() <= 3)
            continue;
        const std::vector<SmsPdu> pdus = EncodeSms(number, text);
        if (pdus.empty()) {
            outcome = Failed("not a phone number: " + number);
            continue;
        }
        for (const SmsPdu& p : pdus) {
            talk.Write("AT+CMGS=" + std::to_string(p.Length) + "\r");
            if (talk.Expect(">") != 1) {
                outcome = Failed("the modem did not take a message for " + number);
                continue;
            }
            // The "00" in front stands where the service-centre field goes, since the PDU is built
            // without it; the 0x1A character written next ends the PDU.
            talk.Write("00" + p.Hex);
            talk.Write(std::string(1, '\x1A'));
            // Every attempt overwrites the outcome, so it tells only of the last PDU tried: an
            // earlier failure is hidden by a later success.
            outcome = talk.Expect("+cmgs") == 1
                          ? SmsOutcome{true, {}}
                          : Failed("the modem did not confirm the message to " + number);
        }
    }
    return outcome;
}

}  // namespace vx
