/*
 * Runs a blocking HTTP loop on the loopback address. ServeHttp accepts one client at a time, and
 * ReadRequest collects its header block. The caller's reply function builds the whole response,
 * SendAll writes it, and Linger half-closes and drains the connection before it is closed. Each
 * wait polls in 100 ms steps, so deadlines and the stop flag are checked regularly, but the stop
 * flag is not looked at while a client is being served.
 */
#include "sim/HttpServe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace vx::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Reads a request until its empty line; false when the client went away,
// sent too much or took longer than `seconds`.
bool ReadRequest(int fd, std::string& request, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (request.find("\r\n\r\n") == std::string::npos &&
           request.find("\n\n") == std::string::npos) {
        // The size check runs before each read, so a request can pass the limit by up to one
        // 4096-byte read before it is refused.
        if (request.size() > kMaxHttpRequest || Clock::now() > deadline)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // recv returning 0 means the client closed before finishing its headers.
        if (n <= 0)
            return false;
        request.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

void SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. Any error other than EINTR, or a
        // zero write, ends the send without notice.
        const ssize_t w = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(w));
    }
}

// After the reply: our side is shut, and the client's close (or two
// seconds) ends the connection, so that no unread byte turns into a reset.
void Linger(int fd) {
    shutdown(fd, SHUT_WR);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    char buf[512];
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Incoming bytes are read and discarded; the loop ends early when recv reports a close or
        // an error.
        if (poll(&p, 1, 100) > 0 && recv(fd, buf, sizeof buf, 0) <= 0)
            break;
    }
}

}  // namespace

int ServeHttp(int port, const std::function<std::string(std::string_view)>& reply,
              const volatile std::sig_atomic_t& stop) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        std::fprintf(stderr, "vx800sim: cannot create a socket: %s\n", std::strerror(errno));
        return 1;
    }
    const int yes = 1;
    // SO_REUSEADDR lets a restarted server bind the port again while old connections are still in
    // TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 8) != 0) {
        std::fprintf(stderr, "vx800sim: cannot listen on 127.0.0.1:%d: %s\n", port,
                     std::strerror(errno));
        close(listener);
        return 1;
    }
    socklen_t len = sizeof addr;
    // getsockname reports the port actually bound, which matters when port 0 asked for a free one.
    // stdout is flushed so a process reading it sees the line at once.
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::printf("vx800sim: http 127.0.0.1:%d\n", ntohs(addr.sin_port));
    std::fflush(stdout);
    while (!stop) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::string request;
        // A client that does not send a complete request within 10 seconds is closed with no
        // response.
        if (ReadRequest(client, request, 10.0)) {
            SendAll(client, reply(request));
            Linger(client);
        }
        close(client);
    }
    close(listener);
    return 0;
}

}  // namespace vx::sim
