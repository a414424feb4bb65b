#include "LinkTestUtil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace vx::test {

namespace {

long long NowMs() {
    using namespace std::chrono;
    // The steady clock, so a change of the wall clock cannot stretch or cut a wait.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits until `fd` is readable or the time is up.
bool Readable(int fd, long long deadline) {
    const long long left = deadline - NowMs();
    // A deadline that has passed returns false without polling; this also keeps poll from getting
    // a negative timeout, which would mean waiting forever.
    if (left <= 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(left)) > 0;
}

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 lets bind pick a free port; both the port and the address are put in network byte
    // order.
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

PtyPair::PtyPair() {
    char name[256] = {};
    // openpty writes the slave's path into name, which starts zeroed.
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    name_ = name;
}

PtyPair::~PtyPair() {
    CloseMaster();
    CloseSlave();
}

void PtyPair::CloseMaster() {
    if (master_ >= 0)
        ::close(master_);
    // Set to -1 so a later call and the destructor skip the close.
    master_ = -1;
}

void PtyPair::CloseSlave() {
    if (slave_ >= 0)
        ::close(slave_);
    slave_ = -1;
}

void PtyPair::Send(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each write goes on from done. EINTR retries, while zero or another error stops without
        // report.
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string PtyPair::Receive(std::size_t count, int timeoutMs) const {
    std::string out;
    const long long deadline = NowMs() + timeoutMs;
    char buf[4096];
    // Stops at count, the deadline, end of input or an error. One read takes up to 4096 bytes, so
    // the result can hold more than count.
    while (out.size() < count && Readable(master_, deadline)) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

LoopbackListener::LoopbackListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, 4) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    // getsockname gives back the port that the system chose for port 0.
    port_ = ntohs(a.sin_port);
}

LoopbackListener::~LoopbackListener() {
    if (fd_ >= 0)
        ::close(fd_);
}

int LoopbackListener::Accept(int timeoutMs) const {
    if (!Readable(fd_, NowMs() + timeoutMs))
        return -1;
    // Accepts only once the socket is readable before the limit; the accepted socket is closed on
    // exec.
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string ReceiveUntil(int fd, const std::string& end, int timeoutMs) {
    std::string out;
    const long long deadline = NowMs() + timeoutMs;
    char buf[4096];
    // Each recv appends up to 4096 bytes, so the result can hold bytes beyond end.
    while (out.find(end) == std::string::npos && Readable(fd, deadline)) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

void SendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The socket was closed before returning, so nothing listens on the port it had been given.
    return ntohs(a.sin_port);
}

}  // namespace vx::test
