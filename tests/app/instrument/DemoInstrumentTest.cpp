// The demo instrument: the simulator program on a real pseudo-terminal, in
// real time, with the instrument link pointed at it and given back after.
#include "app/instrument/DemoInstrument.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/QtWaiter.h"
#include "link/Dialogue.h"
#include "link/PosixFactory.h"

namespace vx {
namespace {

// Sets a port and line settings the demo does not use, and keeps a copy in before so the tests can
// check the demo puts them back.
struct RealLink {
    RealLink() {
        CommProperties p = comm.Properties();
        p.Port = 3;
        p.Baud = 19200;
        p.Parity = 'e';
        p.Wlen = 7;
        comm.SetProperties(p);
        before = comm.Properties();
    }
    SystemClock clock;
    QtWaiter waiter;
    PosixTransportFactory ports;
    // Declared after ports, waiter and clock because it takes them by reference, and members are
    // built in declaration order.
    InstrumentPort comm{ports, waiter, clock};
    CommProperties before;
};

TEST(DemoInstrument, TheLinkTalksToTheSimulatorUntilStop) {
    RealLink r;
    InstrumentDialogue dialogue(r.comm, r.waiter, r.clock);
    {
        // Scoped so the demo is destroyed before the checks below, which look at the link once the
        // demo is gone.
        DemoInstrument demo(r.ports.Ports(), r.comm, r.waiter);
        DemoInstrument::Options o;
        o.Program = QStringLiteral(VX800SIM_PATH);
        ASSERT_TRUE(demo.Start(o)) << demo.Error().toStdString();
        EXPECT_TRUE(demo.Running());
        EXPECT_TRUE(QFileInfo::exists(demo.PtyPath()));
        // Starting the demo maps kDemoPort to the pseudo-terminal's path and moves the link onto
        // that port at the demo's baud rate.
        EXPECT_EQ(r.ports.Ports().PathOf(DemoInstrument::kDemoPort), demo.PtyPath().toStdString());
        EXPECT_EQ(r.comm.Port(), DemoInstrument::kDemoPort);
        EXPECT_EQ(r.comm.Baud(), DemoInstrument::kBaud);
        EXPECT_TRUE(r.comm.IsOpen());

        // The simulated instrument wakes and shows its menu.
        dialogue.StartPump();
        // Up to 20 wake attempts, leaving the simulator in its menu so its last lines show the
        // menu entry.
        EXPECT_TRUE(dialogue.Wake(20, WakeMode::StayInMenu));
        EXPECT_NE(dialogue.LastLines(3).find("Exit (passive)"), std::string::npos)
            << dialogue.LastLines(3);
        dialogue.StopPump();

        demo.Stop();
        EXPECT_FALSE(demo.Running());
    }
    // With the demo gone the link is closed, its earlier settings are back, and the port mapping
    // is removed.
    EXPECT_FALSE(r.comm.IsOpen());
    EXPECT_EQ(r.comm.Properties(), r.before);
    EXPECT_FALSE(r.ports.Ports().PathOf(DemoInstrument::kDemoPort).has_value());
}

TEST(DemoInstrument, AMissingSimulatorLeavesTheLinkAlone) {
    RealLink r;
    DemoInstrument demo(r.ports.Ports(), r.comm, r.waiter);
    DemoInstrument::Options o;
    o.Program = QStringLiteral("/nonexistent/vx800sim");
    EXPECT_FALSE(demo.Start(o));
    EXPECT_TRUE(demo.Error().contains(QStringLiteral("/nonexistent/vx800sim")))
        << demo.Error().toStdString();
    EXPECT_FALSE(demo.Running());
    // A failed start changes neither the link's settings nor the port table.
    EXPECT_EQ(r.comm.Properties(), r.before);
    EXPECT_TRUE(r.ports.Ports().Bindings().empty());
}

}  // namespace
}  // namespace vx
