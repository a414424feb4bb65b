// The Qt side of the interfaces: filters and the waiter.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "app/QtPrompter.h"
#include "app/QtWaiter.h"

namespace vx {
namespace {

TEST(QtFilter, TurnsTheProgramsFiltersIntoQtOnes) {
    EXPECT_EQ(QtFilter("Measurement Files (*.VX8)|*.VX8"), "Measurement Files (*.VX8)");
    EXPECT_EQ(QtFilter("Text Files (*.txt)|*.txt|DOS export files(*.prn)|*.prn"),
              "Text Files (*.txt);;DOS export files(*.prn)");
    EXPECT_EQ(QtFilter("Surfer Files (.DAT)|*.DAT"), "Surfer Files (.DAT)");
    EXPECT_EQ(QtFilter("Tide data|*.TD1"), "Tide data (*.TD1)");
}

TEST(QtWaiter, RunsTickersWhileWaitingAndWhileIdle) {
    QtWaiter w(2);
    int ticks = 0;
    w.AddTicker(10, [&] { ++ticks; });
    EXPECT_TRUE(w.WaitFor([&] { return ticks >= 3; }, 5000));
    // Without a wait the Qt event loop runs them too (a modal dialog, the main loop).
    const int before = ticks;
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(ticks, before);
    EXPECT_FALSE(w.WaitFor([] { return false; }, 30));
}

}  // namespace
}  // namespace vx
