// A Hayes-command modem on a serial line, in command mode: it echoes what
// it is sent (until "ATE0") and answers every command line that begins
// with "AT" with "OK".
#pragma once

#include <string>
#include <string_view>

#include "sim/LinePeer.h"
#include "sim/SerialLine.h"

namespace vx::sim {

struct ModemOptions {
    int baud = 9600;
    double responseDelay = 0.01;  // seconds from the end of a command to its answer
};

class ModemSim final : public LinePeer {
  public:
    explicit ModemSim(ModemOptions options = {});

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override { line_.Run(now); }
    std::string TakeOutput(double now) override;
    double NextEventTime() const override { return line_.NextCompletion(); }

    bool Echo() const { return echo_; }

  private:
    void Command(const std::string& line, double now);

    ModemOptions options_;
    TxLine line_;
    std::string command_;
    bool echo_ = true;
};

}  // namespace vx::sim
