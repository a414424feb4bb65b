// A Hayes-command modem on a serial line. In command mode it echoes what it
// is sent (until "ATE0") and answers every command line that begins with
// "AT" with "OK". "ATD..." dials: with a far end (an instrument, an LX560)
// it answers "CONNECT 9600" and passes bytes both ways; without one it
// answers "NO CARRIER". In a call, "+++" between two silences of a second
// returns to command mode ("OK"), "ATO" goes back into the call, "ATH"
// hangs up. A far end that is engaged answers the first dials with "BUSY".
// With a telegram to call in with, it rings ("RING" every few
// seconds) until "ATA", then sends the telegram and hangs up ("NO CARRIER").
// A call may drop in the middle (the far end is told when it is dialled
// again, so that a satellite link can resume what it was sending).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/LinePeer.h"
#include "sim/SerialLine.h"

namespace vx::sim {

struct ModemOptions {
    int baud = 9600;
    double responseDelay = 0.01;  // seconds from the end of a command to its answer
    double dialTime = 0.5;        // from "ATD" to "CONNECT" or "NO CARRIER"
    double guardTime = 1.0;       // the silence around "+++"
    LinePeer* farEnd = nullptr;   // what a dialled call reaches (none: no answer)
    std::string callIn;           // a telegram to call in with (empty: none)
    double firstRing = 1.0;       // seconds after the start
    double ringEvery = 3.0;
    int busyDials = 0;  // the first this many dials answer "BUSY"
    // The first call drops ("NO CARRIER") once this many lines of the far
    // end have reached the host (0: never); the dials after the drop fail
    // ("NO CARRIER") this many times before one connects again.
    int dropAfterLines = 0;
    int failedRedials = 0;
};

class ModemSim final : public LinePeer {
  public:
    enum class State { Command, Dialling, Online, Ringing };

    explicit ModemSim(ModemOptions options = {});

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override;
    std::string TakeOutput(double now) override;
    double NextEventTime() const override;

    bool Echo() const { return echo_; }
    State CurrentState() const { return state_; }
    // A call is up (online, or in command mode after "+++").
    bool Connected() const { return connected_; }
    // The numbers dialled, in order.
    const std::vector<std::string>& Dialled() const { return dialled_; }
    // The call dropped as told by dropAfterLines.
    bool Dropped() const { return dropped_; }

  private:
    void Command(const std::string& line, double now);
    void Reply(std::string_view text, double now);
    void OnlineByte(char c, double now);
    void HangUp();

    ModemOptions options_;
    TxLine line_;
    std::string command_;
    bool echo_ = true;
    State state_ = State::Command;
    bool connected_ = false;
    bool telegramCall_ = false;
    double dialDoneAt_ = kNever;
    double nextRing_ = kNever;
    double hangUpAt_ = kNever;
    // "+++": the pluses held back, when the last data byte came, and when
    // the escape takes effect unless more data follows.
    int pluses_ = 0;
    double lastDataAt_ = -1e9;
    double escapeAt_ = kNever;
    std::vector<std::string> dialled_;
    int busyLeft_ = 0;
    int linesToHost_ = 0;  // far-end lines passed on in this call
    bool dropped_ = false;
    int failsLeft_ = 0;
};

}  // namespace vx::sim
