// The dialogue in real time against the vx800sim program: over a real
// pseudo-terminal, over TCP loopback, and an HTTP page through the port.
// Every wait has a generous limit and ends as soon as its event happens.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link/CoefficientMenu.h"
#include "link/Dialogue.h"
#include "link/PosixFactory.h"
#include "link/InstrumentPort.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

constexpr Millis kLimit = 20000;  // only ever reached when something is broken

// vx800sim with a pipe on its standard output; stopped and reaped at the end.
struct SimProgram : test::SimProcess {
    explicit SimProgram(std::vector<std::string> args)
        : test::SimProcess(VX800SIM_PATH, std::move(args)) {}
};

int PortOf(const std::string& address) {
    return std::stoi(address.substr(address.find(':') + 1));
}

class DialogueIntegration : public ::testing::Test {
  protected:
    DialogueIntegration() { dlg.StartPump(); }
    void UseTcp(int port) {
        comm.SetIPaddress("127.0.0.1");
        comm.SetTCPPort(port);
        comm.SetUseIP(true);
    }

    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    InstrumentPort comm{factory, waiter, clock};
    InstrumentDialogue dlg{comm, waiter, clock};
};

TEST_F(DialogueIntegration, WakeReachesTheMenuOverAPseudoTerminal) {
    SimProgram sim({"instrument", "--pty", "--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path) << "no device path printed";
    factory.Ports().Bind(5, *path);
    comm.SetPort(5);
    ASSERT_TRUE(comm.Open());

    ASSERT_TRUE(dlg.Wake(20, WakeMode::StayInMenu)) << dlg.LastLines(5);
    EXPECT_TRUE(dialogue::Contains(dlg.LastLines(3), "Exit (passive)")) << dlg.LastLines(3);
    EXPECT_TRUE(dlg.SendAndWait("H", ""));
    EXPECT_TRUE(waiter.WaitFor(
        [&] { return dlg.LastLines(2).find("Start instrument to continue") != std::string::npos; },
        kLimit))
        << dlg.LastLines(3);
    comm.Close();
}

TEST_F(DialogueIntegration, WakeReachesTheMenuOverTcpLoopback) {
    SimProgram sim({"instrument", "--tcp", "0", "--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address) << "no address printed";
    ASSERT_EQ(address->rfind("127.0.0.1:", 0), 0u) << *address;
    UseTcp(PortOf(*address));

    ASSERT_TRUE(dlg.Wake(20, WakeMode::StayInMenu)) << dlg.LastLines(5);
    EXPECT_TRUE(dialogue::Contains(dlg.LastLines(3), "Exit (passive)")) << dlg.LastLines(3);
    comm.Close();
}

TEST_F(DialogueIntegration, HttpGetOfTheDumpPageArrivesAsTerminalLines) {
    SimProgram sim({"instrument", "--tcp", "0", "--casts", "2", "--records", "15"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address) << "no address printed";
    UseTcp(PortOf(*address));
    comm.SetUseHTTP(true);

    int dataLines = 0;
    bool end = false, markup = false;
    dlg.Hooks.Line = [&](const std::string& l) {
        dataLines += dialogue::IsDataLine(l) ? 1 : 0;
        end = end || l == "END OF DATA";
        markup = markup || l.find('<') != std::string::npos;
    };
    comm.HttpGet("dump.htm");
    EXPECT_TRUE(waiter.WaitFor([&] { return end; }, kLimit)) << dlg.LastLines(5);
    EXPECT_EQ(dataLines, 30);
    EXPECT_FALSE(markup) << "the lines come without their markup";
    comm.Close();
}

// The coefficient write in real time over a pseudo-terminal: the simulator's
// own log shows what arrived, character by character, and the save.
TEST_F(DialogueIntegration, CoefficientWriteReachesTheInstrumentOverAPseudoTerminal) {
    test::TempDir dir;
    const std::string log = dir / "coef.log";
    SimProgram sim({"instrument", "--pty", "--casts", "1", "--records", "10", "--coef-log", log});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path) << "no device path printed";
    factory.Ports().Bind(5, *path);
    comm.SetPort(5);
    ASSERT_TRUE(comm.Open());

    CoefficientMenu menu(dlg, comm, waiter);
    CoefWriteRequest r;
    r.Values = {{"B1", "+2.9056000000E-04"}};
    r.EndCodes = {"AT", "AF", "OS"};
    const CoefWriteOutcome o = menu.Write(r);
    EXPECT_TRUE(o.Complete()) << DescribeWrite(o) << "\n" << dlg.LastLines(5);
    comm.Close();
    EXPECT_EQ(sim.Stop(), 0);

    std::istringstream lines(test::ReadBytes(log));
    std::string code, value;
    lines >> code >> value;
    EXPECT_EQ(code, "B1");
    EXPECT_EQ(value, "+2.9056000000E-04");
    std::vector<double> times;
    for (double t = 0; times.size() < value.size() && lines >> t;)
        times.push_back(t);
    // One arrival time per character, in order. (Their spacing is checked
    // in virtual time; a loaded machine may deliver two characters together.)
    ASSERT_EQ(times.size(), value.size());
    for (std::size_t k = 1; k < times.size(); ++k)
        EXPECT_GE(times[k], times[k - 1]) << "character " << k;
    std::string save, answer;
    lines >> save >> answer;
    EXPECT_EQ(save + " " + answer, "SAVE Y");
}

}  // namespace
}  // namespace vx
