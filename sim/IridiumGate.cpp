/*
 * Sits between a host and a far-end peer. It passes the host's bytes to the far end and carries
 * the far end's output back through link_, a slower TxLine. Receive filters the host's bytes: it
 * consumes the "*" acknowledgements, drops XON/XOFF in handshake mode and notes the "F" that
 * starts a dump. Advance pulls the far end's output into pending_, and Forward moves pending_ onto
 * the link, counting dump lines and holding the far end with XOFF after linesPerAck of them.
 * CallResumed flushes the link and, if a handshake dump block was in flight, schedules Resend to
 * put block_ back in front of pending_.
 */
#include "IridiumGate.h"

#include <algorithm>
#include <cctype>

namespace vx::sim {

namespace {

constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;
constexpr std::size_t kMaxLine = 256;

}  // namespace

IridiumGate::IridiumGate(LinePeer& farEnd, IridiumOptions options)
    : farEnd_(farEnd), options_(options), link_(options.linkBaud) {}

void IridiumGate::Receive(std::string_view bytes, double now) {
    // Advancing first forwards the far end's output up to now before the new host bytes change
    // dumping_, held_ or the counts.
    Advance(now);
    if (!announced_) {
        announced_ = true;
        // The banner goes out once, on the first bytes the host sends, and names the mode in
        // force.
        link_.Send(options_.linesPerAck > 0
                       ? "\r\nIridium link  Handshake: *\r\nNumber of lines: " +
                             std::to_string(options_.linesPerAck) + "\r\n"
                       : std::string("\r\nIridium link  Handshake: none\r\n"),
                   now);
    }
    std::string through;
    for (const char c : bytes) {
        // In handshake mode "*" is consumed here and never forwarded. If the far end was held, it
        // gets XON, and the line count and the block since the last ack both restart.
        if (options_.linesPerAck > 0 && c == '*') {
            ++acks_;
            if (held_) {
                held_ = false;
                count_ = 0;
                block_.clear();
                through += kXon;
            }
            continue;
        }
        if (options_.linesPerAck > 0 && (c == kXon || c == kXoff))
            continue;  // the handshake keeps the pace
        if ((c == 'F' || c == 'f') && !dumping_) {
            dumping_ = true;
            // What the far end sent before it had the "F" is no line of the
            // dump, nor is the line it was in the middle of.
            beforeDump_ = pending_.size();
            lineBeforeDump_ = !line_.empty();
            count_ = 0;
            block_.clear();
        }
        through += c;
    }
    if (!through.empty())
        farEnd_.Receive(through, now);
    Forward(now);
}

void IridiumGate::Hold(double now) {
    held_ = true;
    farEnd_.Receive(std::string(1, kXoff), now);
}

void IridiumGate::Forward(double now) {
    std::size_t i = 0;
    for (; i < pending_.size() && !held_; ++i) {
        const char c = pending_[i];
        // Without a handshake, a byte that meets a full link is dropped and counted. With buffer
        // 2048, every byte arriving while 2048 are queued is lost.
        if (options_.linesPerAck == 0 && link_.Queued() >= options_.buffer) {
            ++lost_;
            continue;
        }
        link_.Send(std::string_view(&c, 1), now);
        // A non-printing character sent before the "F" leaves the flag alone, but any text
        // character marks the line under way as begun before the dump, so it is not counted as a
        // dump line.
        if (beforeDump_ > 0) {
            --beforeDump_;
            if (c != '\r' && c != '\n')
                lineBeforeDump_ = true;
        }
        if (dumping_ && options_.linesPerAck > 0)
            block_ += c;
        if (c != '\r' && c != '\n') {
            if (line_.size() < kMaxLine)
                line_ += c;
            continue;
        }
        // A CR LF pair or a blank line ends no line, so each text line is counted once.
        if (line_.empty())
            continue;
        const std::string line = std::move(line_);
        line_.clear();
        const bool dumpLine = !lineBeforeDump_;
        lineBeforeDump_ = false;
        // Only complete lines of a handshake-mode dump that began after the "F" are counted.
        if (!dumping_ || options_.linesPerAck == 0 || !dumpLine)
            continue;
        if (line.size() >= 3 && std::toupper(static_cast<unsigned char>(line[0])) == 'E' &&
            std::toupper(static_cast<unsigned char>(line[1])) == 'N' &&
            std::toupper(static_cast<unsigned char>(line[2])) == 'D') {
            dumping_ = false;
            count_ = 0;
            block_.clear();
        } else if (line.find("----") != std::string::npos) {
            count_ = 0;
        } else if (++count_ >= options_.linesPerAck) {
            Hold(now);
        }
    }
    // Removes only what was sent or dropped; bytes left after a Hold stay at the front of
    // pending_.
    pending_.erase(0, i);
}

void IridiumGate::Advance(double now) {
    if (resendAt_ <= now)
        Resend(now);
    farEnd_.Advance(now);
    pending_ += farEnd_.TakeOutput(now);
    Forward(now);
    link_.Run(now);
}

std::string IridiumGate::TakeOutput(double now) {
    Advance(now);
    return link_.Take();
}

void IridiumGate::CallResumed(double now) {
    Advance(now);
    // What was on its way when the call dropped is gone.
    link_.Flush();
    line_.clear();
    // Nothing is resent unless a handshake-mode dump had lines forwarded since the last "*".
    if (!dumping_ || options_.linesPerAck == 0 || block_.empty())
        return;
    // The far end takes a moment to find the new call before it sends again.
    resendAt_ = now + kResendDelay;
}

void IridiumGate::Resend(double now) {
    resendAt_ = kNever;
    // Lines are counted by their carriage returns.
    resentLines_ += static_cast<int>(std::count(block_.begin(), block_.end(), '\r'));
    // The far end stays stopped (it had its XOFF) while the block goes again.
    pending_.insert(0, block_);
    block_.clear();
    held_ = false;
    count_ = 0;
    Forward(now);
}

double IridiumGate::NextEventTime() const {
    // Returns the earliest of the link's next character, the far end's own next event and a
    // pending resend.
    return std::min({link_.NextCompletion(), farEnd_.NextEventTime(), resendAt_});
}

}  // namespace vx::sim
