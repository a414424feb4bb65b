/*
 * Opens a serial device non-blocking, raw and held exclusively, and carries out the Transport
 * calls with termios and modem-line ioctls. The constructor takes the error counters once, so
 * errors from before the open are not reported. Write works within a deadline built from perByte_
 * and constant_, and in RTS toggle mode it raises RTS around each write. ApplyLine turns
 * LineSettings into termios through SetTermiosLine, then sets DTR and RTS. SetRts records the
 * toggle mode that Write uses.
 */
#include "PosixSerial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#ifdef __linux__
#include <linux/serial.h>
#endif

namespace vx {

namespace {

Millis SteadyMs() {
    using namespace std::chrono;
    // The steady clock does not jump with wall-clock changes, so the write deadlines stay correct.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Modem-line ioctls that a device does not have (a pseudo-terminal) are not
// failures of the line.
bool Unsupported(int err) {
    return err == ENOTTY || err == EINVAL || err == EOPNOTSUPP;
}

}  // namespace

bool BaudConstant(std::uint32_t baud, unsigned& speed) {
    struct Rate {
        std::uint32_t baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {
        {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    // Only the rates in the table are accepted. Example: 14400 is not listed, so this returns
    // false and ApplyLine fails.
    for (const auto& r : kRates)
        if (r.baud == baud) {
            speed = r.speed;
            return true;
        }
    return false;
}

OpenResult SerialTransport::Open(const std::string& devicePath) {
    OpenResult r;
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.Error = errno;
        r.Message = devicePath + ": " + std::strerror(r.Error);
        return r;
    }
    termios t{};
    // Files that are not terminals fail here; the descriptor is closed before returning.
    if (::tcgetattr(fd, &t) != 0) {
        r.Error = errno;
        r.Message = devicePath + ": not a terminal device (" + std::strerror(r.Error) + ")";
        ::close(fd);
        return r;
    }
    // No other program may open the line while we hold it: TIOCEXCL keeps
    // others from opening it, the lock also those with root rights.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        (::ioctl(fd, TIOCEXCL) != 0 && !Unsupported(errno))) {
        // errno comes from whichever step failed. A TIOCEXCL failure that means the device lacks
        // it is ignored, but a lock another holder keeps fails the open.
        r.Error = errno;
        r.Message = devicePath + ": cannot be held exclusively (" + std::strerror(r.Error) + ")";
        ::close(fd);
        return r;
    }
    // Raw bytes both ways; reads return at once with what is waiting.
    ::cfmakeraw(&t);
    // CLOCAL makes the line ignore carrier loss, and CREAD turns on the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    // With VMIN and VTIME both 0, read returns at once, with 0 when nothing is waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
    r.Link.reset(new SerialTransport(fd, devicePath));
    return r;
}

SerialTransport::SerialTransport(int fd, std::string device) : fd_(fd), device_(std::move(device)) {
    // Records the current error counters as the baseline, so the first TakeErrors the program
    // makes shows only new errors.
    TakeErrors();
}

SerialTransport::~SerialTransport() {
    Close();
}

void SerialTransport::Close() {
    // Exclusive mode is released before closing. Setting fd_ to -1 lets the destructor call Close
    // again with no effect after an explicit Close.
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    fd_ = -1;
}

IoResult SerialTransport::Read(char* buffer, std::size_t max) {
    if (fd_ < 0)
        return {0, EBADF};
    const ssize_t n = ::read(fd_, buffer, max);
    if (n >= 0)
        return {static_cast<std::size_t>(n), 0};
    // Nothing waiting or an interrupted call reads as 0 bytes with no error.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return {0, 0};
    return {0, errno};
}

bool SerialTransport::SetModemLine(int bit, bool on) {
    // TIOCMBIS raises the bit and TIOCMBIC drops it; a device without modem lines counts as
    // success.
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0)
        return true;
    return Unsupported(errno);
}

IoResult SerialTransport::Write(std::string_view bytes) {
    if (fd_ < 0)
        return {0, EBADF};
    // The same budget as the write time-outs of the port: per byte plus a constant.
    const Millis deadline = SteadyMs() + perByte_ * static_cast<Millis>(bytes.size()) + constant_;
    if (rtsToggle_)
        SetModemLine(TIOCM_RTS, true);
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // Only a real error ends the loop at once; a full queue or a zero-byte write falls through
        // to wait.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            break;
        }
        // Each wait lasts at most 1 s, so the deadline is checked again. On a timeout the loop
        // stops with the count so far and error 0.
        const Millis left = deadline - SteadyMs();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left > 1000 ? 1000 : left));
    }
    if (rtsToggle_) {
        // Wait for the last character to leave before RTS drops, but no
        // longer than the write time-outs allow: an XOFF from the other side
        // would hold the queue (tcdrain would wait without limit).
        for (int queued = 1; queued > 0 && SteadyMs() < deadline;) {
            // TIOCOUTQ gives the bytes still queued for output; while any are queued, the poll
            // with no descriptors only sleeps 2 ms.
            if (::ioctl(fd_, TIOCOUTQ, &queued) != 0)
                break;
            if (queued > 0) {
                pollfd p{-1, 0, 0};
                ::poll(&p, 0, 2);
            }
        }
        SetModemLine(TIOCM_RTS, false);
    }
    // A short write returns its count with error 0 unless a real write error stopped it.
    return {done, error};
}

IoResult SerialTransport::InCount() {
    int n = 0;
    if (fd_ < 0)
        return {0, EBADF};
    // FIONREAD gives the bytes waiting in the input queue.
    if (::ioctl(fd_, FIONREAD, &n) != 0)
        return {0, errno};
    return {static_cast<std::size_t>(n), 0};
}

bool SerialTransport::Purge() {
    // TCIFLUSH discards only the input queue; output already queued still goes out.
    return fd_ >= 0 && ::tcflush(fd_, TCIFLUSH) == 0;
}

bool SetTermiosLine(termios& out, const LineSettings& s) {
    unsigned speed = 0;
    // Rejects an unknown rate, a word length outside 5..8 or a StopB above 2, and then leaves
    // `out` unchanged.
    if (!BaudConstant(s.Baud, speed) || s.Wlen < 5 || s.Wlen > 8 || s.StopB > 2)
        return false;
    termios t = out;
    // Clears every flag that the rest of this function may set, so flags from earlier settings do
    // not remain.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF | IXANY);
    static constexpr tcflag_t kSize[] = {CS5, CS6, CS7, CS8};
    // Example: Wlen 8 gives kSize[3], that is CS8.
    t.c_cflag |= kSize[s.Wlen - 5];
    // Lower-case letters work too. CMSPAR fixes the parity bit: mark with PARODD, space without
    // it.
    switch (std::toupper(static_cast<unsigned char>(s.Parity))) {
        case 'E':
            t.c_cflag |= PARENB;
            break;
        case 'O':
            t.c_cflag |= PARENB | PARODD;
            break;
        case 'M':
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case 'S':
            t.c_cflag |= PARENB | CMSPAR;
            break;
        case 'N':
            break;
        default:
            return false;
    }
    // Parity is checked for every parity but none.
    if (t.c_cflag & PARENB)
        t.c_iflag |= INPCK;
    // One and a half stop bits exist only with 5 data bits; both map to CSTOPB.
    if (s.StopB != 0)
        t.c_cflag |= CSTOPB;
    if (s.XonXoff) {
        t.c_iflag |= IXON | IXOFF;
        // XON (0x11) and XOFF (0x13) are the usual flow-control characters.
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    }
    if (s.RTSMode == TRTSmode::RTSHandshake)
        t.c_cflag |= CRTSCTS;
    ::cfsetispeed(&t, static_cast<speed_t>(speed));
    ::cfsetospeed(&t, static_cast<speed_t>(speed));
    // `out` changes only here, after every check passed.
    out = t;
    return true;
}

bool SerialTransport::ApplyLine(const LineSettings& s) {
    termios t{};
    // Starts from the current attributes, so flags SetTermiosLine leaves alone, such as the raw
    // mode set at open, stay in place.
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0 || !SetTermiosLine(t, s))
        return false;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return false;
    // DTR comes first, then RTS. SetRts also records toggle mode and checks the CRTSCTS flag
    // again.
    return SetDtr(s.DTRMode) && SetRts(s.RTSMode);
}

bool SerialTransport::SetXonXoff(bool on) {
    termios t{};
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0)
        return false;
    if (on) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    } else {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    }
    return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

bool SerialTransport::SetDtr(TDTRmode mode) {
    if (fd_ < 0)
        return false;
    // There is no DSR/DTR handshake in termios; the line stays raised.
    return SetModemLine(TIOCM_DTR, mode != TDTRmode::DTRLow);
}

bool SerialTransport::SetRts(TRTSmode mode) {
    termios t{};
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0)
        return false;
    const bool handshake = mode == TRTSmode::RTSHandshake;
    // tcsetattr is called only when the handshake flag actually has to change.
    if (((t.c_cflag & CRTSCTS) != 0) != handshake) {
        if (handshake)
            t.c_cflag |= CRTSCTS;
        else
            t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        if (::tcsetattr(fd_, TCSANOW, &t) != 0)
            return false;
    }
    // Toggle: RTS is raised while a write goes out and dropped after it.
    rtsToggle_ = mode == TRTSmode::RTSToggle;
    // In handshake mode the driver drives RTS itself, so it is not set by hand.
    if (handshake)
        return true;
    // RTSLow and RTSToggle both drop RTS now; in toggle mode Write raises it only while sending.
    return SetModemLine(TIOCM_RTS, mode == TRTSmode::RTSHigh);
}

std::optional<std::uint32_t> SerialTransport::ModemStatus() {
    if (fd_ < 0)
        return std::nullopt;
    // A line whose device went away reports a hang-up.
    pollfd p{fd_, 0, 0};
    // With no events asked and a zero timeout, poll reports only hang-up and error states of the
    // descriptor.
    if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return std::nullopt;
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0)
        return Unsupported(errno) ? std::optional<std::uint32_t>(0u) : std::nullopt;
    std::uint32_t status = 0;
    if (bits & TIOCM_CTS)
        status |= kMsCts;
    if (bits & TIOCM_DSR)
        status |= kMsDsr;
    if (bits & TIOCM_RNG)
        status |= kMsRing;
    if (bits & TIOCM_CD)
        status |= kMsRlsd;
    return status;
}

// Compares the kernel's cumulative counters with those seen last time and sets the bit of each
// counter that moved, then stores the new values. Example: frame goes from 3 to 5, so kCeFrame is
// set; an immediate second call returns 0.
std::uint32_t SerialTransport::TakeErrors() {
#ifdef __linux__
    serial_icounter_struct c{};
    // A closed line or a driver without counters gives 0 and leaves the stored counters unchanged.
    if (fd_ < 0 || ::ioctl(fd_, TIOCGICOUNT, &c) != 0)
        return 0;
    std::uint32_t mask = 0;
    if (c.frame != frame_)
        mask |= kCeFrame;
    if (c.overrun != overrun_)
        mask |= kCeOverrun;
    if (c.parity != parity_)
        mask |= kCeRxParity;
    if (c.brk != brk_)
        mask |= kCeBreak;
    if (c.buf_overrun != bufOverrun_)
        mask |= kCeRxOver;
    frame_ = c.frame;
    overrun_ = c.overrun;
    parity_ = c.parity;
    brk_ = c.brk;
    bufOverrun_ = c.buf_overrun;
    return mask;
#else
    return 0;
#endif
}

}  // namespace vx
