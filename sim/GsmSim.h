// A GSM modem on a serial line that takes short messages in PDU mode: it
// echoes commands, answers AT, AT+CPIN? (and the PIN when one is set),
// AT+CREG?, AT+CMGF and AT+CMGS, whose PDU (hex digits up to Ctrl-Z) it
// checks against the announced length and hands to a sink, one per line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sim/LinePeer.h"
#include "sim/SerialLine.h"

namespace vx::sim {

struct GsmOptions {
    int baud = 9600;
    std::string pin;              // empty: the SIM asks for no PIN
    double registerSeconds = 0;   // "+CREG: 0,2" (searching) until this long after the PIN
    double responseDelay = 0.01;  // seconds from a command to its answer
};

class GsmSim final : public LinePeer {
  public:
    // `sink` gets each accepted message as the modem received it ("00" and
    // the PDU, in hex).
    GsmSim(GsmOptions options, std::function<void(const std::string&)> sink);

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override { line_.Run(now); }
    std::string TakeOutput(double now) override;
    double NextEventTime() const override { return line_.NextCompletion(); }

    int Accepted() const { return accepted_; }

  private:
    void Command(const std::string& line, double now);
    void EndOfPdu(double now);
    void Reply(const std::string& text, double now);

    GsmOptions options_;
    std::function<void(const std::string&)> sink_;
    TxLine line_;
    std::string command_;
    bool echo_ = true;
    bool pinGiven_ = false;
    double readySince_ = 0;
    int pduMode_ = 1;          // the text mode until AT+CMGF=0
    int expectedOctets_ = -1;  // >= 0 while a PDU is being typed
    std::string pdu_;
    int accepted_ = 0;
};

}  // namespace vx::sim
