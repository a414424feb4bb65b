// A notice to the desktop programs never waits for one that does not take it.
#include "stations/NoticeSend.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "support/TempDir.h"

namespace vx {
namespace {

int Listener(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(fd, 0), 0);
    return fd;
}

TEST(NoticeSend, AProgramThatTakesNoNoticeDoesNotHoldUpTheSender) {
    test::TempDir dir;
    const std::string stuck = dir / "100.sock", ready = dir / "200.sock";
    const int stuckFd = Listener(stuck), readyFd = Listener(ready);
    // The stuck program accepts nothing: its queue is filled first.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, stuck.c_str(), stuck.size() + 1);
    std::vector<int> queued;
    for (int k = 0; k < 64; ++k) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            break;
        }
        queued.push_back(fd);
    }

    // Only the program that listens gets it; the call returns at once.
    EXPECT_EQ(SendNotice(dir.Path(), 7, 13, ""), 1);
    const int conn = accept(readyFd, nullptr, nullptr);
    ASSERT_GE(conn, 0);
    char line[64] = {};
    ASSERT_GT(read(conn, line, sizeof line - 1), 0);
    EXPECT_STREQ(line, "VX800 broadcast message 7 13\n");

    close(conn);
    for (const int fd : queued)
        close(fd);
    close(stuckFd);
    close(readyFd);
}

}  // namespace
}  // namespace vx
