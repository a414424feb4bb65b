// A call in real time through the vx800sim modem on a pseudo-terminal to a
// simulated instrument, and the hang-up. Every wait has a generous limit
// and ends as soon as its event happens.
#include <gtest/gtest.h>

#include "link/PosixFactory.h"
#include "modem/ModemControl.h"
#include "support/SimProcess.h"

namespace vx {
namespace {

TEST(ModemIntegration, CallReachesTheInstrumentAndHangsUp) {
    test::SimProcess sim(VX800SIM_PATH, {"modem", "--pty", "--dial-to", "instrument"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    TQxObjComm comm{factory, waiter, clock};
    InstrumentDialogue dlg{comm, waiter, clock};
    dlg.StartPump();
    factory.Ports().Bind(5, *path);
    comm.SetPort(5);
    ASSERT_TRUE(comm.Open());
    AppSettings settings;
    settings.ModemType = 0;
    settings.FixBaud1 = false;
    settings.InitString1 = "ATE0";
    ModemControl control(comm, dlg, waiter, settings);

    StationRecord station;
    station.Code = "H1__";
    station.Phone = "5551234";
    ASSERT_TRUE(control.Dial(station)) << dlg.LastLines(10);
    // The instrument at the far end answers through the call.
    ASSERT_TRUE(dlg.Wake(20, WakeMode::StayInMenu)) << dlg.LastLines(10);
    EXPECT_TRUE(dialogue::Contains(dlg.LastLines(3), "Exit (passive)")) << dlg.LastLines(3);

    control.CloseConnection();
    EXPECT_FALSE(control.ConnectionUp());
    // Hung up: there is no call to go back into.
    EXPECT_FALSE(control.ModemCommand("ATO"));
    EXPECT_TRUE(dlg.ModemFlags().Failed) << dlg.LastLines(10);
}

}  // namespace
}  // namespace vx
