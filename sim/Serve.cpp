#include "Serve.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/NetConverterSim.h"

namespace vx::sim {
namespace {

// Output nobody reads is dropped beyond this, like a UART overrun.
constexpr std::size_t kMaxPending = 1 << 20;

class Elapsed {
  public:
    double operator()() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Milliseconds to sleep in poll until the peer next has something to do.
int PollTimeout(const LinePeer& peer, double now, bool pending) {
    if (pending)
        return 5;
    const double wait = peer.NextEventTime() - now;
    return static_cast<int>(std::clamp(wait * 1000.0, 1.0, 50.0));
}

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The pseudo-terminal's line as the program on the slave side set it. The
// master reports the slave's settings. The kernel forces 8 data bits without
// parity on a pseudo-terminal (it clears PARENB), but it keeps the input
// flags: a program that asks for parity also sets INPCK, and that is what
// tells 'e' or 'o' from 'n' here.
void TellHostLine(int master, OnlyAtPeer& gate) {
    termios t{};
    if (tcgetattr(master, &t) != 0)
        return;
    struct Rate {
        speed_t speed;
        int baud;
    };
    static constexpr Rate kRates[] = {
        {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
        {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
        {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    const speed_t speed = cfgetospeed(&t);
    int baud = 0;
    for (const auto& r : kRates)
        if (r.speed == speed)
            baud = r.baud;
    const bool parity = (t.c_cflag & PARENB) != 0 || (t.c_iflag & INPCK) != 0;
    gate.SetHostLine(baud, !parity ? 'n' : (t.c_cflag & PARODD) != 0 ? 'o' : 'e');
}

void Announce(const std::string& what) {
    std::printf("vx800sim: %s\n", what.c_str());
    std::fflush(stdout);
}

}  // namespace

int ServeOnPty(LinePeer& peer, const volatile std::sig_atomic_t& stop, OnlyAtPeer* gate) {
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "vx800sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    SetNonBlocking(master);
    // Our own slave descriptor stays open so that clients may come and go.
    Announce(std::string("pty ") + name);

    const Elapsed elapsed;
    std::string pending;
    while (!stop) {
        pollfd p{master, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
        const int r = poll(&p, 1, PollTimeout(peer, elapsed(), !pending.empty()));
        if (r < 0 && errno != EINTR) {
            std::fprintf(stderr, "vx800sim: poll on %s: %s\n", name, std::strerror(errno));
            break;
        }
        if (gate)
            TellHostLine(master, *gate);
        if (r > 0 && (p.revents & POLLIN)) {
            char buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                peer.Receive(std::string_view(buf, static_cast<std::size_t>(n)), elapsed());
        }
        const std::string out = peer.TakeOutput(elapsed());
        if (pending.size() < kMaxPending)
            pending += out;
        if (!pending.empty()) {
            const ssize_t w = write(master, pending.data(), pending.size());
            if (w > 0)
                pending.erase(0, static_cast<std::size_t>(w));
        }
    }
    close(master);
    close(slave);
    return 0;
}

int ServeOnTcp(LinePeer& serial, const InstrumentSim* instrument, int port,
               const volatile std::sig_atomic_t& stop) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        std::fprintf(stderr, "vx800sim: cannot create a socket: %s\n", std::strerror(errno));
        return 1;
    }
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 4) != 0) {
        std::fprintf(stderr, "vx800sim: cannot listen on 127.0.0.1:%d: %s\n", port,
                     std::strerror(errno));
        close(listener);
        return 1;
    }
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    SetNonBlocking(listener);
    Announce("tcp 127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));

    const Elapsed elapsed;
    NetConverterSim net(serial, instrument);
    int client = -1;
    std::string pending;
    // After an HTTP reply our side is shut; the client's close (or a time
    // limit) ends the connection, so that no unread byte turns into a reset.
    double closingSince = -1;
    const auto hangUp = [&] {
        close(client);
        client = -1;
        pending.clear();
        closingSince = -1;
    };
    while (!stop) {
        // One connection at a time; others wait in the backlog.
        pollfd p{client < 0 ? listener : client,
                 static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
        const int r = poll(&p, 1, PollTimeout(net, elapsed(), !pending.empty()));
        if (r < 0 && errno != EINTR) {
            std::fprintf(stderr, "vx800sim: poll: %s\n", std::strerror(errno));
            break;
        }
        if (r > 0 && client < 0 && (p.revents & POLLIN)) {
            client = accept(listener, nullptr, nullptr);
            if (client >= 0) {
                SetNonBlocking(client);
                net.Connect(elapsed());
            }
        } else if (r > 0 && client >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            const ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n > 0) {
                // After the reply whatever the client still says is ignored.
                if (closingSince < 0)
                    net.Receive(std::string_view(buf, static_cast<std::size_t>(n)), elapsed());
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                hangUp();
        }
        const std::string out = net.TakeOutput(elapsed());
        if (client >= 0 &&
            (pending.size() < kMaxPending || net.CurrentMode() == NetConverterSim::Mode::Http))
            pending += out;
        if (client >= 0 && !pending.empty()) {
            const ssize_t w = send(client, pending.data(), pending.size(), MSG_NOSIGNAL);
            if (w > 0)
                pending.erase(0, static_cast<std::size_t>(w));
            else if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                hangUp();
        }
        if (client >= 0 && closingSince < 0 && pending.empty() && net.ShouldClose()) {
            shutdown(client, SHUT_WR);
            closingSince = elapsed();
        }
        if (client >= 0 && closingSince >= 0 && elapsed() - closingSince > 2.0)
            hangUp();
    }
    if (client >= 0)
        close(client);
    close(listener);
    return 0;
}

}  // namespace vx::sim
