// The vx800sim program in real time, over a real pseudo-terminal and over
// TCP loopback. Every wait polls with a generous deadline; nothing sleeps.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "support/SimProcess.h"

namespace {

using vx::test::ReadUntil;
constexpr double kDeadline = vx::test::kRealTimeDeadline;

// vx800sim started with a pipe on its standard output.
struct SimProcess : vx::test::SimProcess {
    // Fixes the executable to VX800SIM_PATH, so each test passes only the arguments.
    explicit SimProcess(std::vector<std::string> args)
        : vx::test::SimProcess(VX800SIM_PATH, std::move(args)) {}
};

int ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Makes a single write call; a short write counts as failure and is not retried.
bool WriteAll(int fd, const std::string& text) {
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST(RealTime, InstrumentOnAPseudoTerminalAnswersAWake) {
    SimProcess sim({"instrument", "--pty", "--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path) << "no device path printed";
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
    // O_NONBLOCK makes reads return at once.
    const int fd = open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << *path;
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    // Raw mode stops echo, line buffering and CR/LF translation, so bytes arrive exactly as the
    // simulator sends them.
    cfmakeraw(&tio);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);

    std::string seen;
    ASSERT_TRUE(WriteAll(fd, "I"));
    ASSERT_TRUE(ReadUntil(fd, seen, "Change: Y/N\r\n", kDeadline)) << seen;
    ASSERT_TRUE(WriteAll(fd, "N"));
    EXPECT_TRUE(
        ReadUntil(fd, seen, "If no command, measurement will start in 10 sec.\r\n", kDeadline))
        << seen;
    ASSERT_TRUE(WriteAll(fd, "H"));
    EXPECT_TRUE(ReadUntil(fd, seen, "Start instrument to continue\r\n", kDeadline)) << seen;
    close(fd);
    EXPECT_EQ(sim.Stop(), 0) << "ends cleanly on SIGTERM";
}

TEST(RealTime, NetworkConverterServesDumpHtmAndRawBytes) {
    // Port 0 asks for any free port; the announced address ends in ":port", and the port is the
    // text after the colon.
    SimProcess sim({"instrument", "--tcp", "0", "--casts", "2", "--records", "15"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address) << "no address printed";
    const int port = std::stoi(address->substr(address->find(':') + 1));

    const int http = ConnectLoopback(port);
    ASSERT_GE(http, 0);
    ASSERT_TRUE(
        WriteAll(http, "GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n\r\n"));
    std::string reply;
    // The empty marker, together with its message, expects the reply to end with the converter
    // closing the connection.
    ASSERT_TRUE(ReadUntil(http, reply, "", kDeadline)) << "the converter closes after the reply";
    close(http);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply.substr(0, 80);
    // Each data line starts with N right after a CRLF; two casts of fifteen records give 30.
    int dataLines = 0;
    for (std::size_t at = reply.find("\r\nN"); at != std::string::npos;
         at = reply.find("\r\nN", at + 1))
        ++dataLines;
    EXPECT_EQ(dataLines, 30);
    EXPECT_NE(reply.find("\r\nEND OF DATA\r\n"), std::string::npos);

    // The next connection is a raw line to the instrument.
    const int raw = ConnectLoopback(port);
    ASSERT_GE(raw, 0);
    ASSERT_TRUE(WriteAll(raw, "I"));
    std::string seen;
    EXPECT_TRUE(ReadUntil(raw, seen, "Change: Y/N\r\n", kDeadline)) << seen;
    close(raw);
    EXPECT_EQ(sim.Stop(), 0) << "ends cleanly on SIGTERM";
}

}  // namespace
