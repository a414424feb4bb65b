/*
 * Forwards SIGTERM, SIGINT and SIGHUP to the Qt event loop through a socket pair. The handler
 * writes the signal number as one byte, a socket notifier on the other end calls Drain, and Drain
 * emits quitRequested once per byte.
 */
#include "app/QuitSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace vx {

namespace {

// The handler may only write to a descriptor; the event loop reads it.
int gPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnQuitSignal(int signalNumber) {
    // errno is restored so the interrupted code never sees the write's errno.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    // An already open pair or a failed socketpair leaves notifier_ null, so Installed() reports
    // false.
    if (gPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
        return;
    ::fcntl(gPipe[1], F_SETFL, O_NONBLOCK);
    ::fcntl(gPipe[0], F_SETFL, O_NONBLOCK);
    // Both ends are non-blocking, so the handler cannot stall on a full buffer, and Drain's loop
    // ends once read finds nothing.
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::Drain);
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        ::sigaction(s, &sa, nullptr);
}

QuitSignals::~QuitSignals() {
    if (!notifier_)
        return;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (const int s : kSignals)
        ::sigaction(s, &sa, nullptr);
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    // Reset to -1 so a later instance can install the handlers again.
    gPipe[0] = gPipe[1] = -1;
}

void QuitSignals::Drain() {
    unsigned char byte = 0;
    while (::read(gPipe[0], &byte, 1) == 1) {
        ++received_;
        emit quitRequested(byte);
    }
}

}  // namespace vx
