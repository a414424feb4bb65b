#include "link/Waiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vx {
namespace {

TEST(VirtualWaiter, NinetySecondWaitPassesInVirtualTimeWithThePumpRunning) {
    VirtualWaiter w;
    const TDateTime wallStart = w.WallClock().Now();
    int pumps = 0;
    w.AddTicker(100, [&] { ++pumps; });

    EXPECT_FALSE(w.WaitFor([] { return false; }, 90000));

    EXPECT_EQ(w.Now(), 90000);
    EXPECT_EQ(pumps, 900);
    EXPECT_NEAR((w.WallClock().Now() - wallStart) * kSecondsPerDay, 90.0, 1e-6);
}

TEST(VirtualWaiter, TickersRunAtTheirDueTimesEarliestFirstTiesInOrderOfAdding) {
    VirtualWaiter w;
    std::vector<std::string> seen;
    auto note = [&](const char* name) {
        return [&seen, &w, name] { seen.push_back(name + std::to_string(w.Now())); };
    };
    w.AddTicker(100, note("A"));
    w.AddTicker(250, note("B"));
    w.AddTimer(250, note("C"));
    w.AddTimer(30, note("D"));

    w.Sleep(500);

    const std::vector<std::string> expected = {"D30",  "A100", "A200", "B250", "C250",
                                               "A300", "A400", "A500", "B500"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w.TickerCount(), 2u);  // the one-shot timers are gone
}

TEST(VirtualWaiter, WaitEndsTheMomentTheConditionHolds) {
    VirtualWaiter w;
    bool lineSeen = false;
    w.AddTimer(290, [&] { lineSeen = true; });

    EXPECT_TRUE(w.WaitFor([&] { return lineSeen; }, 3000));
    EXPECT_EQ(w.Now(), 290);
}

TEST(VirtualWaiter, ConditionIsAskedOnceEvenWhenTheDeadlineHasPassed) {
    VirtualWaiter w;
    w.WallClock().Advance(1000);
    int asked = 0;
    EXPECT_TRUE(w.WaitUntil([&] { return ++asked > 0; }, 500));
    EXPECT_FALSE(w.WaitUntil([&] { return ++asked < 0; }, 500));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(w.Now(), 1000);
}

TEST(VirtualWaiter, TickerThatWaitsLetsOthersRunButIsNotEnteredAgain) {
    VirtualWaiter w;
    int depth = 0, deepest = 0, slowRuns = 0;
    std::vector<Millis> fast;
    const auto slow = w.AddTicker(100, [&] {
        deepest = std::max(deepest, ++depth);
        ++slowRuns;
        w.Sleep(250);  // e.g. a write that paces its output
        --depth;
    });
    w.AddTicker(50, [&] { fast.push_back(w.Now()); });

    w.Sleep(400);
    w.RemoveTicker(slow);

    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(slowRuns, 2);  // at 100 (until 350) and at 400; the beats in between are skipped
    const std::vector<Millis> expected = {50,  100, 150, 200, 250, 300, 350,
                                          400, 450, 500, 550, 600, 650};
    EXPECT_EQ(fast, expected);
    EXPECT_EQ(w.Now(), 650);  // the outer wait could only end after the inner one
}

TEST(VirtualWaiter, TickerMayRemoveItself) {
    VirtualWaiter w;
    int runs = 0;
    Waiter::TickerId id = 0;
    id = w.AddTicker(10, [&] {
        if (++runs == 3)
            w.RemoveTicker(id);
    });
    w.Sleep(1000);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(w.TickerCount(), 0u);
}

TEST(VirtualWaiter, QuitRequestEndsTheWaitAtOnce) {
    VirtualWaiter w;
    w.AddTimer(100, [&] { w.RequestQuit(); });
    EXPECT_FALSE(w.WaitFor([] { return false; }, 90000));
    EXPECT_EQ(w.Now(), 100);
    EXPECT_FALSE(w.WaitFor([] { return false; }, 90000));
    EXPECT_EQ(w.Now(), 100);
    w.ClearQuit();
    w.Sleep(10);
    EXPECT_EQ(w.Now(), 110);
}

TEST(RealWaiter, SeesAConditionSetByAnotherThread) {
    RealWaiter w;
    std::atomic<bool> done{false};
    std::thread other([&] { done = true; });
    EXPECT_TRUE(w.WaitFor([&] { return done.load(); }, 10000));
    other.join();
}

TEST(RealWaiter, RunsTickersWhileWaitingAndStopsAtTheDeadline) {
    RealWaiter w;
    int ticks = 0;
    w.AddTicker(1, [&] { ++ticks; });
    EXPECT_TRUE(w.WaitFor([&] { return ticks >= 3; }, 10000));

    const Millis start = w.Now();
    EXPECT_FALSE(w.WaitFor([] { return false; }, 20));
    EXPECT_GE(w.Now() - start, 20);
}

}  // namespace
}  // namespace vx
