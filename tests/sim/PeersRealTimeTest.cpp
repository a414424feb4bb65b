// The GPS simulator program on a real pseudo-terminal, understood only at
// the line setting it was given: the speed and the parity the program on
// the other end sets are read from the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/SimProcess.h"

namespace {

using vx::test::ReadUntil;

bool SetLine(int fd, speed_t speed, bool evenParity) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD);
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    if (evenParity) {
        t.c_cflag |= CS7 | PARENB;
        t.c_iflag |= INPCK;
    } else {
        t.c_cflag |= CS8;
    }
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Reads until at least `count` bytes came (or the generous limit passed).
std::string ReadBytes(int fd, std::size_t count) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::seconds(static_cast<int>(vx::test::kRealTimeDeadline));
    while (text.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            continue;
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(RealTime, GpsIsUnderstoodOnlyAtItsSpeedAndParity) {
    vx::test::SimProcess sim(VX800SIM_PATH, {"gps", "--pty", "--only-at", "4800e", "--rate", "2"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    const int fd = open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    // The right speed without parity: garbage only.
    ASSERT_TRUE(SetLine(fd, B4800, false));
    const std::string garbage = ReadBytes(fd, 300);
    ASSERT_GE(garbage.size(), 300u);
    EXPECT_EQ(garbage.find("$GP"), std::string::npos);

    // With even parity the sentences come through.
    ASSERT_TRUE(SetLine(fd, B4800, true));
    std::string text;
    ASSERT_TRUE(ReadUntil(fd, text, "$GPGGA,", vx::test::kRealTimeDeadline));
    text.erase(0, text.find("$GPGGA,"));
    ASSERT_TRUE(ReadUntil(fd, text, "\r\n", vx::test::kRealTimeDeadline));
    const std::string sentence = text.substr(0, text.find("\r\n"));
    // Its checksum: the XOR of everything between "$" and "*".
    const std::size_t star = sentence.find('*');
    ASSERT_NE(star, std::string::npos) << sentence;
    unsigned x = 0;
    for (std::size_t i = 1; i < star; ++i)
        x ^= static_cast<unsigned char>(sentence[i]);
    EXPECT_EQ(std::stoul(sentence.substr(star + 1), nullptr, 16), x) << sentence;
    close(fd);
    EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
