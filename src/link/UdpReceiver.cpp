/*
 * Wraps one non-blocking IPv4 UDP socket: Open binds it on every local address and records the
 * bound port, Receive takes one waiting datagram without blocking, and Close releases it. Close
 * also runs first in Open and in the destructor, and an fd_ of -1 means closed.
 */
#include "link/UdpReceiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vx {

UdpReceiver::~UdpReceiver() {
    Close();
}

bool UdpReceiver::Open(int port) {
    Close();
    error_.clear();
    // The message is built before Close, so strerror reads the errno of the failed call.
    const auto fail = [this, port](const char* what) {
        error_ = "UDP port " + std::to_string(port) + ": " + what + ": " + std::strerror(errno);
        Close();
        return false;
    };
    if (port < 0 || port > 65535) {
        error_ = "UDP port " + std::to_string(port) + ": not a port number";
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return fail("socket");
    const int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        return fail("bind");
    socklen_t len = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return fail("getsockname");
    // Read back so that Open(0) records the port the kernel chose.
    port_ = ntohs(a.sin_port);
    return true;
}

void UdpReceiver::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    port_ = 0;
}

std::optional<std::string> UdpReceiver::Receive() {
    if (fd_ < 0)
        return std::nullopt;
    char buf[kMaxDatagram];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_TRUNC);
    if (n < 0)
        return std::nullopt;
    // MSG_TRUNC makes n the datagram's full length, so it is clamped: a 1500-byte datagram yields
    // its first 1000 bytes.
    return std::string(buf, std::min(static_cast<std::size_t>(n), sizeof buf));
}

}  // namespace vx
