/*
 * Simulates the modem side of an AT dialogue. Receive splits incoming bytes into command lines or,
 * after AT+CMGS, into PDU hex digits; Command answers each line, and EndOfPdu checks the finished
 * PDU and hands it to the sink. Every answer goes through Reply, which queues it on the TxLine
 * with the configured response delay. Echoed characters are queued without that delay, so they go
 * out before the answer. PIN state, registration start, message mode and the count of accepted
 * messages are kept between calls.
 */
#include "GsmSim.h"

#include <cctype>
#include <cstdlib>

namespace vx::sim {

namespace {

constexpr std::size_t kMaxCommand = 256;
// A PDU is held to 360 hex digits (180 octets); further digits are dropped while Ctrl-Z is still
// awaited.
constexpr std::size_t kMaxPduDigits = 2 * 180;
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

GsmSim::GsmSim(GsmOptions options, std::function<void(const std::string&)> sink)
    : options_(std::move(options)), sink_(std::move(sink)), line_(options_.baud) {
    // Without a configured PIN the SIM is ready from the start, and readySince_ stays 0, so
    // registration time counts from time 0.
    pinGiven_ = options_.pin.empty();
}

void GsmSim::Reply(const std::string& text, double now) {
    line_.Send(text, now + options_.responseDelay);
}

void GsmSim::Receive(std::string_view bytes, double now) {
    Advance(now);
    for (const char c : bytes) {
        // expectedOctets_ >= 0 means AT+CMGS has prompted. Bytes then feed the PDU unechoed, and
        // anything other than Ctrl-Z, Esc or a hex digit is ignored.
        if (expectedOctets_ >= 0) {
            if (c == kCtrlZ) {
                EndOfPdu(now);
            } else if (c == kEsc) {
                expectedOctets_ = -1;
                pdu_.clear();
                Reply("\r\nOK\r\n", now);
            } else if (std::isxdigit(static_cast<unsigned char>(c)) &&
                       pdu_.size() < kMaxPduDigits) {
                pdu_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            continue;
        }
        if (echo_)
            line_.Send(std::string(1, c), now);
        if (c == '\r') {
            Command(command_, now);
            command_.clear();
        } else if (c != '\n') {
            command_ += c;
            // A line longer than 256 characters is discarded whole, and collection starts again.
            if (command_.size() > kMaxCommand)
                command_.clear();
        }
    }
}

void GsmSim::Command(const std::string& line, double now) {
    const std::string cmd = Upper(line);
    // Lines not starting with AT, in any case, get no answer; AT with an unknown or empty rest
    // gets OK.
    if (cmd.rfind("AT", 0) != 0)
        return;
    const std::string rest = cmd.substr(2);
    if (rest == "E0" || rest == "E1") {
        echo_ = rest == "E1";
    } else if (rest == "+CPIN?") {
        Reply(pinGiven_ ? "\r\n+CPIN: READY\r\n" : "\r\n+CPIN: SIM PIN\r\n", now);
    } else if (rest.rfind("+CPIN=", 0) == 0) {
        // The PIN is taken from the original line after the 8 characters of AT+CPIN=, so its case
        // is kept. A quoted value loses its first and last character.
        std::string pin = line.substr(8);
        if (!pin.empty() && pin.front() == '"')
            pin = pin.substr(1, pin.size() >= 2 ? pin.size() - 2 : 0);
        if (pin != options_.pin) {
            Reply("\r\n+CME ERROR: 16\r\n", now);
            return;
        }
        pinGiven_ = true;
        readySince_ = now;
    } else if (rest == "+CREG?") {
        // Example: registerSeconds 5 and a PIN given at 2.0 answer 0,2 until now reaches 7.0, then
        // 0,1.
        const bool registered = pinGiven_ && now - readySince_ >= options_.registerSeconds;
        Reply(registered ? "\r\n+CREG: 0,1\r\n" : "\r\n+CREG: 0,2\r\n", now);
    } else if (rest.rfind("+CMGF=", 0) == 0) {
        if (rest != "+CMGF=0" && rest != "+CMGF=1") {
            Reply("\r\nERROR\r\n", now);
            return;
        }
        pduMode_ = rest == "+CMGF=0" ? 0 : 1;
    } else if (rest.rfind("+CMGS=", 0) == 0) {
        char* end = nullptr;
        const long n = std::strtol(rest.c_str() + 6, &end, 10);
        // The length must be a whole decimal number from 1 to 176 with nothing after it; an empty
        // number parses as 0 and fails. PDU mode and an accepted PIN are also required.
        if (pduMode_ != 0 || !pinGiven_ || *end || n < 1 || n > 176) {
            Reply("\r\n+CMS ERROR: 302\r\n", now);
            return;
        }
        expectedOctets_ = static_cast<int>(n);
        pdu_.clear();
        Reply("\r\n> ", now);
        // No OK here: the final answer comes later from EndOfPdu, or from Esc.
        return;
    }
    Reply("\r\nOK\r\n", now);
}

void GsmSim::EndOfPdu(double now) {
    // The service-centre field comes first: its length octet and that many octets.
    const int expected = expectedOctets_;
    expectedOctets_ = -1;
    bool good = pdu_.size() >= 2 && pdu_.size() % 2 == 0;
    if (good) {
        const int smsc = std::stoi(pdu_.substr(0, 2), nullptr, 16);
        // The announced length leaves out the service-centre field. Example: AT+CMGS=3 with 00
        // plus 6 hex digits is 4 octets, and 4 - 1 - 0 = 3, so it is accepted.
        good = static_cast<int>(pdu_.size() / 2) - 1 - smsc == expected;
    }
    if (!good) {
        Reply("\r\n+CMS ERROR: 304\r\n", now);
        pdu_.clear();
        return;
    }
    ++accepted_;
    if (sink_)
        sink_(pdu_);
    pdu_.clear();
    Reply("\r\n+CMGS: " + std::to_string(accepted_) + "\r\n\r\nOK\r\n", now);
}

std::string GsmSim::TakeOutput(double now) {
    Advance(now);
    return line_.Take();
}

}  // namespace vx::sim
