// The satellite leg of a call: what the far end sends reaches the modem
// through a slow link with a small buffer. Two ways keep a memory dump from
// overrunning it:
//
//  - handshake mode ("Handshake: *", "Number of lines: N" are announced
//    when the host first sends): during a dump ("F" to the far end, up to
//    its line beginning "END" or "End") the far end is held after every N lines until
//    the host sends "*"; a line containing "----" starts the count afresh;
//  - otherwise ("Handshake: none") the host's XOFF and XON reach the far end,
//    and whatever arrives while the link's buffer is full is lost.
//
// When a call in handshake mode drops and is dialled again, what was on the
// way is lost and the far end, a second later, sends the lines since the
// last "*" again.
#pragma once

#include <string>
#include <string_view>

#include "sim/LinePeer.h"
#include "sim/SerialLine.h"

namespace vx::sim {

struct IridiumOptions {
    int linesPerAck = 0;        // 0: no handshake, byte flow control
    int linkBaud = 2400;        // the satellite link's rate
    std::size_t buffer = 2048;  // bytes the link holds before it loses some
};

class IridiumGate final : public LinePeer {
  public:
    // Seconds from a resumed call to the far end sending again.
    static constexpr double kResendDelay = 1.0;

    IridiumGate(LinePeer& farEnd, IridiumOptions options);

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override;
    std::string TakeOutput(double now) override;
    double NextEventTime() const override;
    void CallResumed(double now) override;

    // Bytes lost because the link's buffer was full.
    std::size_t Lost() const { return lost_; }
    // Acknowledgements ("*") taken from the host.
    int Acks() const { return acks_; }
    bool Held() const { return held_; }
    // Lines sent again after a dropped call (counted as they are queued again).
    int ResentLines() const { return resentLines_; }

  private:
    void Forward(double now);
    void Hold(double now);
    void Resend(double now);

    LinePeer& farEnd_;
    IridiumOptions options_;
    TxLine link_;
    bool announced_ = false;
    bool dumping_ = false;
    bool held_ = false;
    int count_ = 0;
    std::string pending_;  // from the far end, held back by the handshake
    std::string line_;     // the line being forwarded
    // Bytes queued before the "F" that started the dump, still to go, and
    // whether the line being forwarded began before it (neither counts).
    std::size_t beforeDump_ = 0;
    bool lineBeforeDump_ = false;
    std::string block_;  // the dump's lines forwarded since the last "*"
    int resentLines_ = 0;
    double resendAt_ = kNever;
    std::size_t lost_ = 0;
    int acks_ = 0;
};

}  // namespace vx::sim
