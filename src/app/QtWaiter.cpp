/*
 * Runs waits inside the Qt event loop: a repeating timer calls RunDue every slice, and WaitUntil
 * cycles through due tickers, the condition and a blocking event wait.
 */
#include "app/QtWaiter.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vx {

QtWaiter::QtWaiter(int slice) {
    clock_.start();
    timer_.setInterval(slice);
    QObject::connect(&timer_, &QTimer::timeout, [this] { RunDue(); });
    timer_.start();
}

bool QtWaiter::WaitUntil(const Condition& done, Millis deadline) {
    for (;;) {
        RunDue();
        // Checked before the deadline, so a condition met late still counts as done.
        if (done())
            return true;
        if (QuitRequested() || Now() >= deadline)
            return false;
        // The timer above wakes this at least every slice.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace vx
