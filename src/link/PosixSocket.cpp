/*
 * Implements a non-blocking TCP client and a send-only UDP transport on POSIX sockets. Each is
 * created by a static factory that checks the port and resolves the host with getaddrinfo. The
 * factory tries only the first address returned and gives back an OpenResult holding either the
 * new transport or an errno and a message. A TCP link may start out Connecting, and Poll must be
 * called until it becomes Open or Closed; Read and InCount return nothing until then, and Write
 * returns ENOTCONN. A failure closes the descriptor and keeps its errno for LastError, while an
 * orderly close by the peer leaves that errno unset.
 */
#include "PosixSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace vx {

namespace {

// Uses the monotonic clock, so write deadlines do not move when the wall clock is changed.
Millis SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct AddrInfoFree {
    void operator()(addrinfo* a) const { ::freeaddrinfo(a); }
};
using AddrList = std::unique_ptr<addrinfo, AddrInfoFree>;

// The addresses of host:port, or the resolver's message.
AddrList Resolve(const std::string& host, int port, int type, int family, std::string& message) {
    // The zeroed hints leave ai_flags and ai_protocol at 0, so only family and socket type narrow
    // the lookup.
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = type;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        message = "cannot resolve " + host + ": " + ::gai_strerror(rc);
        return nullptr;
    }
    // The unique_ptr frees the whole list with freeaddrinfo on every return path of the callers.
    return AddrList(list);
}

// These errors mean nothing could be transferred yet, not that the link is broken.
bool Transient(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

}  // namespace

OpenResult TcpTransport::Connect(const std::string& host, int port) {
    OpenResult r;
    const std::string where = host + ":" + std::to_string(port);
    if (port <= 0 || port > 65535) {
        r.Error = EINVAL;
        r.Message = where + ": no such TCP port";
        return r;
    }
    // IPv4, as the converters and stations speak it ("localhost" may
    // resolve to ::1 first, where an IPv4-only server is not listening);
    // IPv6 only for an address written as one.
    const int family = host.find(':') != std::string::npos ? AF_INET6 : AF_INET;
    // A resolver failure clears NameResolved, which lets callers tell an unknown name apart from a
    // socket or connect error.
    AddrList list = Resolve(host, port, SOCK_STREAM, family, r.Message);
    if (!list) {
        r.Error = EHOSTUNREACH;
        r.NameResolved = false;
        return r;
    }
    const addrinfo* a = list.get();
    const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        r.Error = errno;
        r.Message = where + ": " + std::strerror(r.Error);
        return r;
    }
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
        r.Link.reset(new TcpTransport(fd, LinkState::Open));
        return r;
    }
    // EINPROGRESS means the non-blocking connect is still under way, and Poll finishes it later.
    if (errno != EINPROGRESS) {
        r.Error = errno;
        r.Message = where + ": " + std::strerror(r.Error);
        ::close(fd);
        return r;
    }
    r.Link.reset(new TcpTransport(fd, LinkState::Connecting));
    return r;
}

TcpTransport::~TcpTransport() {
    Close();
}

void TcpTransport::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    state_ = LinkState::Closed;
}

void TcpTransport::Fail(int error) {
    error_ = error;
    Close();
}

void TcpTransport::Poll() {
    if (state_ != LinkState::Connecting)
        return;
    // A zero timeout means Poll never waits; the socket turns writable once the connect has
    // finished, whether it succeeded or failed.
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0)
        return;
    int err = 0;
    socklen_t len = sizeof err;
    // SO_ERROR holds the outcome of the connect; if that query itself fails, its own errno counts
    // as the failure.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        err = errno;
    if (err != 0)
        Fail(err);
    else
        state_ = LinkState::Open;
}

IoResult TcpTransport::Read(char* buffer, std::size_t max) {
    if (state_ != LinkState::Open)
        return {0, 0};
    const ssize_t n = ::recv(fd_, buffer, max, MSG_DONTWAIT);
    if (n > 0)
        return {static_cast<std::size_t>(n), 0};
    if (n == 0) {
        Close();  // the peer closed; an orderly end
        return {0, 0};
    }
    // An empty non-blocking socket reports 0 bytes and no error, the same result as a closed link.
    if (Transient(errno))
        return {0, 0};
    const int err = errno;
    Fail(err);
    return {0, err};
}

IoResult TcpTransport::Write(std::string_view bytes) {
    if (state_ != LinkState::Open)
        return {0, ENOTCONN};
    // For example, 100 bytes with the defaults (perByte_ 0, constant_ 5000) allow 5000 ms, and
    // after SetWriteTimeouts(50, 5000) they allow 10000 ms.
    const Millis deadline = SteadyMs() + perByte_ * static_cast<Millis>(bytes.size()) + constant_;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A zero send or a transient error falls through to waiting for room instead of failing.
        if (n < 0 && !Transient(errno)) {
            const int err = errno;
            Fail(err);
            return {done, err};
        }
        const Millis left = deadline - SteadyMs();
        // On timeout the partial count is returned with error 0, so callers must compare Count
        // with the size they passed.
        if (left <= 0)
            break;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left > 1000 ? 1000 : left));
    }
    return {done, 0};
}

IoResult TcpTransport::InCount() {
    int n = 0;
    if (state_ != LinkState::Open)
        return {0, 0};
    if (::ioctl(fd_, FIONREAD, &n) != 0)
        return {0, errno};
    return {static_cast<std::size_t>(n), 0};
}

bool TcpTransport::Purge() {
    char sink[4096];
    // Read closes the link on a peer close or a hard error, and that ends this loop.
    while (state_ == LinkState::Open && Read(sink, sizeof sink).Count > 0) {
    }
    return true;
}

OpenResult UdpTransport::Open(const std::string& host, int port) {
    OpenResult r;
    const std::string where = host + ":" + std::to_string(port);
    if (port <= 0 || port > 65535) {
        r.Error = EINVAL;
        r.Message = where + ": no such UDP port";
        return r;
    }
    AddrList list = Resolve(host, port, SOCK_DGRAM, AF_UNSPEC, r.Message);
    if (!list) {
        r.Error = EHOSTUNREACH;
        r.NameResolved = false;
        return r;
    }
    const addrinfo* a = list.get();
    const int fd = ::socket(a->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        r.Error = errno;
        r.Message = where + ": " + std::strerror(r.Error);
        return r;
    }
    bool broadcast = false;
    if (a->ai_family == AF_INET) {
        sockaddr_in sa{};
        std::memcpy(&sa, a->ai_addr, sizeof sa);
        broadcast = sa.sin_addr.s_addr == htonl(INADDR_BROADCAST);
    }
    const int on = 1;
    // The kernel refuses sendto to a broadcast address unless SO_BROADCAST is set.
    if (broadcast && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        r.Error = errno;
        r.Message = where + ": broadcast not allowed (" + std::strerror(r.Error) + ")";
        ::close(fd);
        return r;
    }
    // Not connected: an unreachable port reported for one datagram must not
    // fail the next send.
    auto* t = new UdpTransport(fd, broadcast);
    // to_ is a sockaddr_storage, which is large enough for any resolved family.
    std::memcpy(&t->to_, a->ai_addr, a->ai_addrlen);
    t->toLen_ = a->ai_addrlen;
    r.Link.reset(t);
    return r;
}

UdpTransport::~UdpTransport() {
    Close();
}

void UdpTransport::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

IoResult UdpTransport::Write(std::string_view bytes) {
    if (fd_ < 0)
        return {0, EBADF};
    const ssize_t n = ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&to_), toLen_);
    // A send error leaves the socket open, so a later datagram can still go out.
    if (n < 0)
        return {0, errno};
    return {static_cast<std::size_t>(n), 0};
}

}  // namespace vx
