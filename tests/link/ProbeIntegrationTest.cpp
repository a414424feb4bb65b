// The probe in real time on real pseudo-terminals, each with a simulator
// program at its far end, all ports probed at once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LinkTestUtil.h"
#include "link/PosixSerial.h"
#include "link/SerialProbe.h"
#include "support/SimProcess.h"

namespace vx {
namespace {

struct Sim : test::SimProcess {
    explicit Sim(std::vector<std::string> args)
        : test::SimProcess(VX800SIM_PATH, std::move(args)) {}
    std::string Device() {
        const std::optional<std::string> path = Announced("pty");
        EXPECT_TRUE(path) << "no pseudo-terminal announced";
        return path.value_or("");
    }
};

TEST(ProbeIntegration, InstrumentGpsModemAndMissingPortInOneRun) {
    Sim instrument(
        {"instrument", "--pty", "--only-at", "19200e", "--casts", "1", "--records", "5"});
    Sim gps({"gps", "--pty", "--rate", "10"});
    Sim modem({"modem", "--pty"});
    ASSERT_TRUE(instrument.Started() && gps.Started() && modem.Started());
    const std::vector<PortEntry> ports = {{97, instrument.Device()},
                                          {98, gps.Device()},
                                          {99, modem.Device()},
                                          {100, "/nonexistent/ttyVX0"}};
    ProbeSetup setup;
    setup.MsPerAttempt = 1000;
    std::vector<std::string> log;
    const std::vector<ProbeResult> r =
        ProbePorts(ports, setup, [&](std::string_view l) { log.emplace_back(l); });

    ASSERT_EQ(r.size(), 4u);
    struct Expected {
        ProbeKind kind;
        std::uint32_t speed;
        char parity;
    };
    const Expected expected[] = {{ProbeKind::Instrument, 19200, 'e'},
                                 {ProbeKind::Gps, 9600, 'n'},
                                 {ProbeKind::Modem, 9600, 'e'},
                                 {ProbeKind::Busy, 0, ' '}};
    for (std::size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(r[i].Port.Device);
        EXPECT_EQ(r[i].Port, ports[i]);
        EXPECT_STREQ(ProbeKindName(r[i].Kind), ProbeKindName(expected[i].kind));
        EXPECT_EQ(r[i].Speed, expected[i].speed);
        EXPECT_EQ(r[i].Parity, expected[i].parity);
    }
    // The instrument heard nothing before its own setting: it was found on
    // the seventh attempt.
    int instrumentStarts = 0;
    for (const auto& l : log)
        if (l.rfind("Start: COM97:", 0) == 0)
            ++instrumentStarts;
    EXPECT_EQ(instrumentStarts, 7);
    EXPECT_EQ(instrument.Stop(), 0);
    EXPECT_EQ(gps.Stop(), 0);
    EXPECT_EQ(modem.Stop(), 0);
}

// An attempt of a minute is cut short by Abort, and the port is free again.
TEST(ProbeIntegration, AbortEndsTheThreadAndFreesThePort) {
    test::PtyPair pty;
    ProbeSetup setup;
    setup.MsPerAttempt = 60000;
    SerialProbeThread probe({5, pty.SlaveName()}, setup);
    probe.Start();
    // The probe has the port once "AT" arrives.
    EXPECT_EQ(pty.Receive(4, 20000), "AT\r\n");
    EXPECT_TRUE(probe.Probe().Working());
    EXPECT_EQ(probe.Probe().CurrentSpeed(), 9600u);
    EXPECT_EQ(probe.Probe().CurrentParity(), 'e');
    probe.Abort();
    probe.Join();
    EXPECT_FALSE(probe.Probe().Working());
    EXPECT_EQ(probe.Probe().Kind(), ProbeKind::Unknown);
    EXPECT_EQ(probe.Probe().Attempts(), 1);
    EXPECT_TRUE(SerialTransport::Open(pty.SlaveName()).Link) << "the probe let go of the port";
}

}  // namespace
}  // namespace vx
