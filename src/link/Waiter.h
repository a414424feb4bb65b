// Every wait of the link layer ("until a line arrives or 3 s pass") goes
// through a Waiter, so that the same code runs in real time in the programs
// and in virtual time in the tests, where a 90-second time-out takes no
// time at all.
//
// While somebody waits, the waiter runs the registered tickers at their due
// times: the 100 ms receive pump, an in-process simulator, a one-shot
// "send this at t = 290 ms". A ticker never runs inside itself; a ticker
// that waits lets the other tickers run meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/Interfaces.h"

namespace vx {

// Monotonic milliseconds.
using Millis = std::int64_t;

class Waiter {
  public:
    using Condition = std::function<bool()>;
    using Callback = std::function<void()>;
    using TickerId = std::uint64_t;

    virtual ~Waiter() = default;

    // Monotonic time in milliseconds (not related to the wall clock).
    virtual Millis Now() const = 0;

    // Runs due tickers until `done` returns true or Now() reaches `deadline`.
    // `done` is asked at least once, also when the deadline has passed.
    // Returns the last answer of `done`; a quit request ends the wait early.
    virtual bool WaitUntil(const Condition& done, Millis deadline) = 0;

    bool WaitFor(const Condition& done, Millis timeout) { return WaitUntil(done, Now() + timeout); }
    // Lets the tickers run for `ms` milliseconds.
    void Sleep(Millis ms);

    // Runs `fn` every `period` ms (at least 1), the first time at Now() + period.
    TickerId AddTicker(Millis period, Callback fn);
    // Runs `fn` once, at the time `at` (or at the next wait when that has passed).
    TickerId AddTimer(Millis at, Callback fn);
    // Safe to call from inside a ticker, also for the running one.
    void RemoveTicker(TickerId id);
    std::size_t TickerCount() const { return tickers_.size(); }

    // The application is closing: every wait ends at once from now on.
    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }
    void ClearQuit() { quit_ = false; }

  protected:
    // Runs every ticker that is due at Now(), earliest first; ties run in the
    // order they were added.
    void RunDue();
    // The earliest due time of a ticker that may run now.
    std::optional<Millis> NextDue() const;

  private:
    struct Ticker {
        TickerId id;
        Millis due;
        Millis period;  // 0 for a one-shot timer
        Callback fn;
        bool running = false;
    };
    Ticker* Find(TickerId id);
    TickerId Add(Millis due, Millis period, Callback fn);

    std::vector<Ticker> tickers_;
    TickerId nextId_ = 1;
    bool quit_ = false;
};

// The virtual time of the tests: starts at a fixed wall-clock time and moves
// only when a VirtualWaiter waits (or a test advances it).
class VirtualClock final : public Clock {
  public:
    // 2025-01-01 12:00:00 local time.
    static constexpr TDateTime kDefaultStart = 45658.5;

    explicit VirtualClock(TDateTime start = kDefaultStart) : start_(start) {}
    TDateTime Now() const override;
    Millis Ms() const { return ms_; }
    void Advance(Millis ms) { ms_ += ms > 0 ? ms : 0; }
    void AdvanceTo(Millis ms) { ms_ = ms > ms_ ? ms : ms_; }

  private:
    TDateTime start_;
    Millis ms_ = 0;
};

// Time jumps straight to the next due ticker or to the deadline.
class VirtualWaiter final : public Waiter {
  public:
    explicit VirtualWaiter(VirtualClock& clock) : clock_(&clock) {}
    VirtualWaiter() : clock_(&own_) {}
    VirtualWaiter(const VirtualWaiter&) = delete;
    VirtualWaiter& operator=(const VirtualWaiter&) = delete;

    Millis Now() const override { return clock_->Ms(); }
    bool WaitUntil(const Condition& done, Millis deadline) override;
    // The wall clock that goes with this virtual time.
    VirtualClock& WallClock() { return *clock_; }

  private:
    VirtualClock own_;
    VirtualClock* clock_;
};

// Real time: a steady clock and short sleeps, so that conditions that depend
// on the outside world (bytes from a socket) are seen within `slice` ms.
class RealWaiter final : public Waiter {
  public:
    explicit RealWaiter(Millis slice = 2) : slice_(slice > 0 ? slice : 1) {}
    Millis Now() const override;
    bool WaitUntil(const Condition& done, Millis deadline) override;

  private:
    Millis slice_;
};

}  // namespace vx
