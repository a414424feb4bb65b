// The transmit side of a serial line: text a device queues goes out at the
// line's character rate (10 bits a character), XOFF from the far end holds it
// back after the character in flight, XON lets it go on.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace vx::sim {

class TxLine {
  public:
    explicit TxLine(int baud = 9600) { SetBaud(baud); }

    void SetBaud(int baud);
    int Baud() const { return baud_; }
    double CharTime() const { return charTime_; }

    // Queues text that may start going out at `readyAt` (0: right after what
    // is queued before it).
    void Send(std::string_view bytes, double readyAt);
    void Pause(double now);   // XOFF received
    void Resume(double now);  // XON received
    bool Paused() const { return paused_; }
    // Drops everything that has not gone out.
    void Flush();

    // Moves the characters that have gone out by `now` to the delivered text.
    void Run(double now);
    std::string Take();
    bool HasDelivered() const { return !delivered_.empty(); }

    std::size_t Queued() const { return queued_; }
    // When the next character completes; kNever when idle or held by XOFF.
    double NextCompletion() const;
    // When everything queued will have gone out, if nothing holds it.
    double IdleAt() const;

    // A line fault: every nth character sent is lost on the way (0: none).
    void DropEvery(int n) { dropEvery_ = n; }

  private:
    struct Chunk {
        double readyAt = 0;
        std::string bytes;
        std::size_t pos = 0;
    };
    double StartOf(const Chunk& c) const;

    int baud_ = 9600;
    double charTime_ = 10.0 / 9600;
    std::deque<Chunk> queue_;
    std::size_t queued_ = 0;
    double busyUntil_ = 0;  // when the last character started has gone out
    bool paused_ = false;
    double pausedAt_ = 0;
    std::string delivered_;
    int dropEvery_ = 0;
    unsigned long long sent_ = 0;
};

}  // namespace vx::sim
