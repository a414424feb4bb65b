// The waiter of the desktop program: waits run the Qt event loop, so the
// window stays alive while the link code waits for an instrument, and a
// timer runs the due tickers (the receive pump among them) when nobody
// waits, also inside modal dialogs.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "link/Waiter.h"

namespace vx {

class QtWaiter final : public Waiter {
  public:
    // Tickers are looked at every `slice` milliseconds.
    explicit QtWaiter(int slice = 5);
    Millis Now() const override { return clock_.elapsed(); }
    bool WaitUntil(const Condition& done, Millis deadline) override;

  private:
    QElapsedTimer clock_;
    QTimer timer_;
};

}  // namespace vx
