/*
 * Simulates the transmit side of a serial line, with time measured in seconds. Send adds chunks to
 * a FIFO. Each later Run call, given the current time, moves every character that has finished
 * sending into the delivered text, which Take then hands out. Characters go out back to back from
 * busyUntil_, and a chunk never starts before its readyAt. While paused, no new character starts.
 */
#include "SerialLine.h"

#include <algorithm>
#include <utility>

#include "LinePeer.h"

namespace vx::sim {

void TxLine::SetBaud(int baud) {
    baud_ = std::clamp(baud, 50, 4000000);
    // At 9600 baud, one character takes 10/9600 seconds, about 1.04 ms.
    charTime_ = 10.0 / baud_;
}

void TxLine::Send(std::string_view bytes, double readyAt) {
    if (bytes.empty())
        return;
    queue_.push_back({readyAt, std::string(bytes), 0});
    queued_ += bytes.size();
}

void TxLine::Pause(double now) {
    if (paused_)
        return;
    paused_ = true;
    pausedAt_ = now;
}

void TxLine::Resume(double now) {
    if (!paused_)
        return;
    paused_ = false;
    busyUntil_ = std::max(busyUntil_, now);
}

void TxLine::Flush() {
    queue_.clear();
    queued_ = 0;
}

double TxLine::StartOf(const Chunk& c) const {
    return std::max(busyUntil_, c.readyAt);
}

void TxLine::Run(double now) {
    while (!queue_.empty()) {
        Chunk& c = queue_.front();
        const double start = StartOf(c);
        // A character that started before XOFF arrived still completes.
        if (paused_ && start >= pausedAt_)
            break;
        const double end = start + charTime_;
        if (end > now)
            break;
        const char ch = c.bytes[c.pos++];
        --queued_;
        busyUntil_ = end;
        ++sent_;
        // sent_ also counts the lost characters, so with DropEvery(3) the 3rd, 6th, 9th and so on
        // never reach delivered_.
        if (dropEvery_ <= 0 || sent_ % static_cast<unsigned>(dropEvery_) != 0)
            delivered_ += ch;
        if (c.pos == c.bytes.size())
            queue_.pop_front();
    }
}

std::string TxLine::Take() {
    return std::exchange(delivered_, {});
}

double TxLine::NextCompletion() const {
    if (queue_.empty())
        return kNever;
    const double start = StartOf(queue_.front());
    if (paused_ && start >= pausedAt_)
        return kNever;
    return start + charTime_;
}

double TxLine::IdleAt() const {
    double t = busyUntil_;
    for (const Chunk& c : queue_)
        t = std::max(t, c.readyAt) + static_cast<double>(c.bytes.size() - c.pos) * charTime_;
    return t;
}

}  // namespace vx::sim
