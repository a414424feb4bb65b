// The sonar relay and the GPS input with real peers: the instrument
// simulator and a GPS talker on pseudo-terminals, UDP on the loopback
// interface. Every wait has a generous limit and ends as soon as its
// event happens.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "LinkTestUtil.h"
#include "link/Dialogue.h"
#include "link/GpsLink.h"
#include "link/PosixFactory.h"
#include "link/SonarOutput.h"
#include "sim/GpsSim.h"
#include "support/SeawaterReference.h"
#include "support/SimProcess.h"

namespace vx {
namespace {

constexpr Millis kLimit = 20000;  // only ever reached when something is broken

// A UDP socket on 127.0.0.1 that the test reads datagrams from.
class UdpSink {
  public:
    UdpSink() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~UdpSink() { ::close(fd_); }
    int Port() const { return port_; }
    std::optional<std::string> Next(int timeoutMs = 20000) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return std::nullopt;
        char buf[2048];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n < 0 ? std::nullopt : std::optional<std::string>(std::string(buf, n));
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

void SendDatagram(int port, const std::string& text) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::close(fd);
}

struct SimProgram : test::SimProcess {
    explicit SimProgram(std::vector<std::string> args)
        : test::SimProcess(VX800SIM_PATH, std::move(args)) {}
};

class SonarIntegration : public ::testing::Test {
  protected:
    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    InstrumentPort inst{factory, waiter, clock};
    InstrumentPort aux{factory, waiter, clock};
};

TEST_F(SonarIntegration, LiveLinesOfTheSimulatorGoOutAsUdpDatagrams) {
    SimProgram sim({"instrument", "--pty", "--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    factory.Ports().Bind(5, *path);
    inst.SetPort(5);
    ASSERT_TRUE(inst.Open());

    // The auxiliary port: a serial line whose output goes as UDP datagrams.
    test::PtyPair auxLine;
    factory.Ports().Bind(6, auxLine.SlaveName());
    UdpSink sonar;
    aux.SetPort(6);
    aux.SetSendUDP(true);
    aux.SetIPaddress("127.0.0.1");
    aux.SetTCPPort(sonar.Port());
    ASSERT_TRUE(aux.Open());

    InstrumentDialogue dlg(inst, waiter, clock);
    SonarOutput out(aux, inst);
    out.On = true;
    out.Format = sonar::Reson8125s;
    out.Depth = [](double, double, double P) { return P; };
    std::vector<std::string> dataLines;
    dlg.Hooks.Line = [&](const std::string& line) {
        if (dialogue::IsDataLine(line))
            dataLines.push_back(line);
        out.OutputLine(line);
    };
    dlg.StartPump();
    ASSERT_TRUE(dlg.Wake(20, WakeMode::StayInMenu)) << dlg.LastLines(5);
    ASSERT_TRUE(dlg.SendAndWait("L", ""));
    ASSERT_TRUE(waiter.WaitFor([&] { return dataLines.size() >= 2; }, kLimit)) << dlg.LastLines(4);

    // Each datagram: temperature, conductivity / 10, depth (here the
    // pressure), salinity of its line, and the sound velocity of those.
    // The number after the first `code` letter that has one (blanks between).
    const auto field = [](const std::string& line, char code) {
        for (std::size_t at = line.find(code); at != std::string::npos;
             at = line.find(code, at + 1)) {
            const std::size_t from = line.find_first_not_of(' ', at + 1);
            if (from != std::string::npos && line.find_first_of("-.0123456789", from) == from)
                return std::stod(line.substr(from));
        }
        ADD_FAILURE() << "no " << code << " in " << line;
        return 0.0;
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& line = dataLines[i];
        const std::optional<std::string> d = sonar.Next();
        ASSERT_TRUE(d) << "no datagram for " << line;
        ASSERT_EQ(d->substr(d->size() - 2), "\r\n");
        std::vector<double> got;
        std::stringstream fields(d->substr(0, d->size() - 2));
        for (std::string f; std::getline(fields, f, ',');)
            got.push_back(std::stod(f));
        ASSERT_EQ(got.size(), 5u) << *d;
        const double T = field(line, 'T'), P = field(line, 'P'), S = field(line, 'S');
        EXPECT_NEAR(got[0], T, 1e-9) << *d;
        EXPECT_NEAR(got[1], field(line, 'C') / 10, 1e-9) << *d;
        EXPECT_NEAR(got[2], P, 1e-9) << *d;
        EXPECT_NEAR(got[3], S, 1e-9) << *d;
        EXPECT_NEAR(got[4], ref::SoundVelocity(S, T, P), 0.0006) << *d;
    }
    dlg.SendAndWait("H", "");
    dlg.StopPump();
    inst.Close();
    aux.Close();
}

TEST_F(SonarIntegration, AGpsTalkerOnAPseudoTerminalGivesItsPosition) {
    SimProgram gps(
        {"gps", "--pty", "--rate", "5", "--talker", "GN", "--position", "-33.8583,151.2"});
    ASSERT_TRUE(gps.Started());
    const std::optional<std::string> path = gps.Announced("pty");
    ASSERT_TRUE(path);
    factory.Ports().Bind(7, *path);
    aux.SetPort(7);
    aux.SetBaud(4800);
    ASSERT_TRUE(aux.Open());

    GpsLink link(&aux);
    link.SetSentence("GPRMC");
    link.ReadAux = true;
    std::vector<GpsFix> fixes;
    link.OnFix = [&](const GpsFix& f) { fixes.push_back(f); };
    ASSERT_TRUE(waiter.WaitFor(
        [&] {
            link.Poll();
            return fixes.size() >= 2;
        },
        kLimit));
    // 33.8583 S = 33 deg 51.4980 min; 151.2 E = 151 deg 12.0000 min.
    EXPECT_EQ(GpsFixText(fixes[0]), "33 51.4980 S 151 12.0000 E");
    EXPECT_EQ(fixes[1], fixes[0]);
    aux.Close();
}

TEST_F(SonarIntegration, GpsSentencesArriveByUdp) {
    GpsLink link(nullptr);
    link.SetSentence("GPGGA");
    ASSERT_TRUE(link.StartUdp(0)) << link.UdpError();
    std::vector<GpsFix> fixes;
    link.OnFix = [&](const GpsFix& f) { fixes.push_back(f); };

    sim::GpsOptions o;
    o.latitude = 59.9;
    o.longitude = 10.75;
    // A GGA with quality 0, then the talker's own sentences (a GGA and an RMC).
    const std::string noFix = "GPGGA,120000.00,5954.0000,N,01045.0000,E,0,00,,,M,,M,,";
    SendDatagram(link.UdpPort(), "$" + noFix + sim::NmeaChecksum(noFix) + "\r\n");
    SendDatagram(link.UdpPort(), sim::GpsSim(o).Fix(0));
    ASSERT_TRUE(waiter.WaitFor(
        [&] {
            link.Poll();
            return !fixes.empty();
        },
        kLimit));
    // The first datagram, taken before, gave no position.
    EXPECT_EQ(GpsFixText(fixes[0]), "59 54.0000 N 10 45.0000 E");
    EXPECT_EQ(fixes.size(), 1u);
}

}  // namespace
}  // namespace vx
