// Wires the far end of an in-memory line to a simulated device in the
// waiter's time: a ticker hands what the program wrote to the device and
// what the device sent back to the program, every `period` milliseconds.
#pragma once

#include <string>
#include <vector>

#include "link/PipeTransport.h"
#include "link/Waiter.h"
#include "sim/LinePeer.h"

namespace vx::test {

class SimGlue {
  public:
    struct Chunk {
        Millis At = 0;  // when the device received it
        std::string Bytes;
    };

    SimGlue(Waiter& waiter, PipeLine& line, sim::LinePeer& peer, Millis period = 1)
        : waiter_(waiter), line_(line), peer_(peer) {
        ticker_ = waiter_.AddTicker(period, [this] { Tick(); });
    }
    ~SimGlue() { waiter_.RemoveTicker(ticker_); }
    SimGlue(const SimGlue&) = delete;
    SimGlue& operator=(const SimGlue&) = delete;

    // Everything the program wrote, in the order the device received it.
    const std::vector<Chunk>& Written() const { return written_; }
    std::string AllWritten() const {
        std::string all;
        for (const Chunk& c : written_)
            all += c.Bytes;
        return all;
    }
    // Everything the device sent.
    const std::string& Output() const { return output_; }

  private:
    void Tick() {
        const double now = static_cast<double>(waiter_.Now()) / 1000.0;
        std::string in = line_.TakeWritten();
        if (!in.empty()) {
            peer_.Receive(in, now);
            written_.push_back({waiter_.Now(), std::move(in)});
        }
        const std::string out = peer_.TakeOutput(now);
        if (!out.empty()) {
            output_ += out;
            line_.Send(out);
        }
    }

    Waiter& waiter_;
    PipeLine& line_;
    sim::LinePeer& peer_;
    Waiter::TickerId ticker_ = 0;
    std::vector<Chunk> written_;
    std::string output_;
};

}  // namespace vx::test
