/*
 * Keeps the ticker list that both waiters share: AddTicker and AddTimer register callbacks with
 * due times, RunDue runs the due ones and reschedules or drops them, and NextDue tells WaitUntil
 * how far to sleep or jump. VirtualWaiter jumps a VirtualClock forward; RealWaiter sleeps in short
 * slices of a steady clock.
 */
#include "Waiter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vx {

void Waiter::Sleep(Millis ms) {
    WaitUntil([] { return false; }, Now() + ms);
}

Waiter::TickerId Waiter::Add(Millis due, Millis period, Callback fn) {
    // Ids start at 1 and only grow, so RunDue breaks ties in the order of adding.
    const TickerId id = nextId_++;
    tickers_.push_back(Ticker{id, due, period, std::move(fn)});
    return id;
}

Waiter::TickerId Waiter::AddTicker(Millis period, Callback fn) {
    // Clamped so that neither a zero period, which marks a one-shot timer, nor a negative one
    // reaches Add.
    const Millis p = std::max<Millis>(period, 1);
    return Add(Now() + p, p, std::move(fn));
}

Waiter::TickerId Waiter::AddTimer(Millis at, Callback fn) {
    return Add(at, 0, std::move(fn));
}

void Waiter::RemoveTicker(TickerId id) {
    std::erase_if(tickers_, [id](const Ticker& t) { return t.id == id; });
}

Waiter::Ticker* Waiter::Find(TickerId id) {
    for (auto& t : tickers_)
        if (t.id == id)
            return &t;
    return nullptr;
}

std::optional<Millis> Waiter::NextDue() const {
    std::optional<Millis> next;
    // A running ticker is left out, so a wait inside its own callback does not wake for it.
    for (const auto& t : tickers_)
        if (!t.running && (!next || t.due < *next))
            next = t.due;
    return next;
}

void Waiter::RunDue() {
    for (;;) {
        const Millis now = Now();
        // Earliest due first; ids grow with the order of adding.
        const Ticker* pick = nullptr;
        for (const auto& t : tickers_)
            if (!t.running && t.due <= now &&
                (!pick || t.due < pick->due || (t.due == pick->due && t.id < pick->id)))
                pick = &t;
        if (!pick)
            return;
        const TickerId id = pick->id;
        // The callback may add or remove tickers (itself included), which
        // moves the vector, so it runs from a copy and is found again by id.
        Callback fn = pick->fn;
        // Marked running so that a wait inside fn, which calls RunDue again, cannot start this
        // ticker a second time.
        Find(id)->running = true;
        fn();
        Ticker* t = Find(id);
        if (!t)
            continue;
        t->running = false;
        if (t->period == 0) {
            RemoveTicker(id);
            continue;
        }
        // A ticker that fell behind (a long nested wait) skips the missed beats.
        const Millis after = Now();
        // Example: period 100, due 1000, and the callback ends at 1350: due becomes 1100, still
        // past, so 300 more gives 1400.
        t->due += t->period;
        if (t->due <= after)
            t->due += ((after - t->due) / t->period + 1) * t->period;
    }
}

TDateTime VirtualClock::Now() const {
    return start_ + static_cast<double>(ms_) / (kSecondsPerDay * 1000.0);
}

bool VirtualWaiter::WaitUntil(const Condition& done, Millis deadline) {
    for (;;) {
        RunDue();
        if (done())
            return true;
        if (QuitRequested() || Now() >= deadline)
            return false;
        const auto next = NextDue();
        clock_->AdvanceTo(next && *next < deadline ? *next : deadline);
    }
}

Millis RealWaiter::Now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool RealWaiter::WaitUntil(const Condition& done, Millis deadline) {
    for (;;) {
        RunDue();
        if (done())
            return true;
        const Millis now = Now();
        if (QuitRequested() || now >= deadline)
            return false;
        // The pause is at most slice_ ms, so done is asked again soon; a ticker already due gives
        // a pause of 0 and the loop goes straight back to RunDue.
        Millis pause = std::min(deadline - now, slice_);
        if (const auto next = NextDue())
            pause = std::min(pause, std::max<Millis>(*next - now, 0));
        if (pause > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

}  // namespace vx
