// The instrument port's settings, opening and closing, and the state it
// reports: open, connecting, bytes waiting, modem lines.
#include "InstrumentPort.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace vx {

namespace {

// Port 0 gives "Disabled" and port 5 gives "Com5".
std::string ComOrDisabled(std::uint8_t port) {
    return port == 0 ? std::string("Disabled") : "Com" + std::to_string(port);
}

}  // namespace

// The struct defaults already have DTR and RTS high. The instrument differs from them only in even
// parity and 7-bit words.
CommProperties InstCommDefaults() {
    CommProperties p;
    p.DTRMode = TDTRmode::DTRHigh;
    p.RTSMode = TRTSmode::RTSHigh;
    p.Parity = 'e';
    p.Wlen = 7;
    return p;
}

CommProperties AuxCommDefaults() {
    CommProperties p;
    p.DTRMode = TDTRmode::DTRHigh;
    p.RTSMode = TRTSmode::RTSHigh;
    return p;
}

// UseTCP is already true by default, so this is an HTTP client over TCP on port 80.
CommProperties TcpLogCommDefaults() {
    CommProperties p;
    p.TCPPort = 80;
    p.UseIP = true;
    p.UseHTTP = true;
    return p;
}

InstrumentPort::InstrumentPort(TransportFactory& factory, Waiter& waiter, const Clock& clock)
    : factory_(factory), waiter_(waiter), clock_(clock) {}

InstrumentPort::~InstrumentPort() {
    // Whoever listened to the log may be gone already.
    OnLog = nullptr;
    // The trace is cleared before Close, so the log lines from Close reach neither listener.
    trace_ = nullptr;
    Close();
}

// --- properties ------------------------------------------------------------

void InstrumentPort::SetProperties(const CommProperties& p) {
    // The old and new settings are compared before p_ is overwritten, so only the flow and
    // modem-line settings that changed are pushed to an open serial port.
    const bool xon = p.XonXoff != p_.XonXoff;
    const bool dtr = p.DTRMode != p_.DTRMode;
    const bool rts = p.RTSMode != p_.RTSMode;
    p_ = p;
    ipModeName_ = p_.UseTCP ? "TCP/IP" : "UDP";
    // portName_ is built from ipModeName_, so ipModeName_ has to be set first.
    portName_ = p_.UseIP ? ipModeName_ : ComOrDisabled(p_.Port);
    if (xon)
        SetXonXoff(p_.XonXoff);
    if (dtr)
        SetDTRMode(p_.DTRMode);
    if (rts)
        SetRTSMode(p_.RTSMode);
}

void InstrumentPort::SetXonXoff(bool on) {
    p_.XonXoff = on;
    // The value is always stored. The device is only touched when a serial port is open. Otherwise
    // the setting reaches the line through ApplyLine at the next Open.
    if (!NetworkMode() && open_ && serial_)
        serial_->SetXonXoff(on);
}

void InstrumentPort::SetDTRMode(TDTRmode m) {
    p_.DTRMode = m;
    if (!NetworkMode() && open_ && serial_)
        serial_->SetDtr(m);
}

void InstrumentPort::SetRTSMode(TRTSmode m) {
    p_.RTSMode = m;
    if (!NetworkMode() && open_ && serial_)
        serial_->SetRts(m);
}

void InstrumentPort::SetPort(std::uint8_t n) {
    p_.Port = n;
    portName_ = ComOrDisabled(n);
}

void InstrumentPort::SetUseIP(bool on) {
    p_.UseIP = on;
    // In IP mode the name is taken from the current ipModeName_. SetUseTCP changes only
    // ipModeName_, so PortName picks up the new mode at the next SetUseIP or SetProperties call.
    portName_ = on ? ipModeName_ : ComOrDisabled(p_.Port);
}

void InstrumentPort::SetUseTCP(bool on) {
    p_.UseTCP = on;
    ipModeName_ = on ? "TCP/IP" : "UDP";
}

long InstrumentPort::Handle() const {
    return serial_ ? serial_->Handle() : kNoHandle;
}

bool InstrumentPort::Connecting() {
    // Polling first lets a connect that completed since the last query clear the flag.
    Poll();
    return connecting_;
}

// --- logging and capture ---------------------------------------------------

void InstrumentPort::Log(std::string_view text) {
    // With Logging off, neither the trace nor OnLog receives anything.
    if (!Logging)
        return;
    if (trace_)
        trace_->Line(text);
    if (OnLog)
        OnLog(TracePrefix(clock_.Now()) + std::string(text));
}

// With port 3, 9600 baud and parity 'e', the step "Try start: COM" becomes "Try start:
// COM3:9600,e".
std::string InstrumentPort::StepText(std::string_view step) const {
    std::string s(step);
    s += std::to_string(p_.Port);
    s += ':';
    s += std::to_string(p_.Baud);
    s += ',';
    s += p_.Parity;
    return s;
}

void InstrumentPort::Captured(CaptureDir dir, std::string_view bytes) {
    if (capture_ && !bytes.empty())
        capture_->Record(dir, bytes);
}

void InstrumentPort::StoreErrors(std::uint32_t mask) {
    // A zero mask leaves the record alone, so LastCommErrors keeps the last nonzero mask and its
    // time.
    if (mask != 0)
        lastErrors_ = {mask, clock_.Now()};
}

// --- open and close --------------------------------------------------------

bool InstrumentPort::Open(Millis writeTimeoutConst) {
    try {
        // These flags are reset first, so a Close that stopped an earlier attempt does not also
        // stop this one.
        abort_ = false;
        autoReopen_ = true;
        Log(StepText("Try start: COM"));
        if (NetworkMode()) {
            Log(StepText("Try startIP: COM"));
            if (!p_.UseTCP) {
                // In UDP mode, "open" only means the output socket could be created.
                open_ = SetUpUdp();
                return open_;
            }
            // Close sets abort_ and clears autoReopen_, so both are restored after dropping the
            // earlier or pending connection.
            if (open_ || connecting_) {
                Close();
                abort_ = false;
                autoReopen_ = true;
            }
            peerClosed_ = false;
            networkError_.clear();
            tcp_.reset();
            tcpText_.clear();
            OpenResult r = factory_.ConnectTcp(p_.IPaddress, p_.TCPPort);
            if (!r.Link) {
                networkError_ = r.Message;
                Log("TCP/IP: " + r.Message);
                // A known host that refuses ends like a connection that fails.
                if (r.NameResolved)
                    SocketFailed();
                else
                    reopenNotBefore_ = waiter_.Now() + kResolveRetryMs;
                return open_;
            }
            // The connect completes later, seen by the next query (Poll).
            tcp_ = std::move(r.Link);
            connecting_ = true;
            // open_ is false here, so success only shows later, once Poll sees the socket open.
            return open_;
        }
        if (p_.SendUDP) {
            Log(StepText("Try startUDP: COM"));
            // In serial mode, a UDP copy of the output can run alongside. Whether its set-up fails
            // does not affect the serial open.
            SetUpUdp();
        }
        connecting_ = false;
        return OpenSerialSteps(writeTimeoutConst);
    } catch (const std::exception&) {
        return false;
    }
}

bool InstrumentPort::OpenSerialSteps(Millis writeTimeoutConst) {
    // Close may run from a ticker while the radio waits (or from any
    // handler in between): then the open stops where it is.
    const auto aborted = [this] {
        // This is checked between the steps. Either a Close (through abort_) or the cancel flag
        // drops the half-opened link and ends the open with false.
        if (!abort_ && !Cancelled())
            return false;
        Log("Try start - Exit: COM" + std::to_string(p_.Port));
        serial_.reset();
        open_ = false;
        return true;
    };
    if (aborted())
        return false;
    if (serial_) {
        Log(StepText("Try start - Close old: COM"));
        serial_->Close();
        serial_.reset();
        open_ = false;
    }
    if (aborted())
        return false;
    Log(StepText("Try start - createfile: COM"));
    OpenResult r = factory_.OpenSerial(p_.Port);
    if (!r.Link) {
        Log("Cannot open " + ComName() + ": " + r.Message);
        // The reason names the port itself when the port has no device.
        const std::string own = ComName() + ": ";
        openError_ =
            ComName() + " cannot be opened: " +
            (r.Message.compare(0, own.size(), own) == 0 ? r.Message.substr(own.size()) : r.Message);
        open_ = false;
        return false;
    }
    openError_.clear();
    serial_ = std::move(r.Link);
    if (aborted())
        return false;
    Log(StepText("Try start -Check error: COM"));
    serial_->TakeErrors();
    if (aborted())
        return false;
    // The driver's queues are the kernel's; nothing to size here.
    Log(StepText("Try start - SetupCom: COM"));
    if (aborted())
        return false;
    Log(StepText("Try start - SetComState: COM"));
    // Word lengths outside 5..8 (the settings allow 4) take the nearest one
    // rather than losing the speed and parity with them.
    const auto wordLength = static_cast<std::uint8_t>(std::clamp<int>(p_.Wlen, 5, 8));
    const LineSettings line{p_.Baud,    p_.Parity,  wordLength, p_.StopB,
                            p_.XonXoff, p_.DTRMode, p_.RTSMode};
    // A rejected line configuration is only logged and its errors stored. The open still goes on
    // with the link as it is.
    if (!serial_->ApplyLine(line)) {
        Log(ComName() + ": line settings " + std::to_string(p_.Baud) + "," + p_.Parity + "," +
            std::to_string(p_.Wlen) + "," + std::to_string(p_.StopB) + " not accepted");
        StoreErrors(serial_->TakeErrors());
    }
    if (aborted())
        return false;
    Log(StepText("Try start - SetComTimeouts: COM"));
    serial_->SetWriteTimeouts(50, writeTimeoutConst);
    if (aborted())
        return false;
    Log(StepText("Try start - GetComProperties: COM"));
    serial_->TakeErrors();
    // open_ is set before the radio writes because Write sends nothing on a port that is not open.
    open_ = true;
    autoReopen_ = true;
    if (aborted())
        return false;
    if (RadioOn && open_) {
        // The radio dongle learns the instrument's address after every open.
        waiter_.Sleep(200);
        Write(std::string("\x12r") + RadioAddr);
        waiter_.Sleep(150);
        Write(std::string("\x12t") + RadioAddr);
    }
    // Other work ran during the pauses and may have closed the port.
    if (aborted())
        return false;
    Log(StepText("Start: COM"));
    return open_;
}

bool InstrumentPort::SetUpUdp() {
    // The old socket is dropped first. On failure udp_ stays empty, so WriteUdp tries the set-up
    // again next time.
    udp_.reset();
    OpenResult r = factory_.OpenUdp(p_.IPaddress, p_.TCPPort);
    if (!r.Link) {
        Log("UDP: " + r.Message);
        return false;
    }
    udp_ = std::move(r.Link);
    return true;
}

void InstrumentPort::Close() {
    // abort_ makes an Open in progress stop at its next check. Clearing autoReopen_ keeps the
    // receive pump from reopening the port. The UDP socket is not touched here.
    abort_ = true;
    autoReopen_ = false;
    Log("Stoping: COM" + std::to_string(p_.Port));
    if (tcp_) {
        tcp_->Close();
        tcp_.reset();
    }
    connecting_ = false;
    if (serial_) {
        serial_->Close();
        serial_.reset();
    }
    open_ = false;
    Log("Stop: COM" + std::to_string(p_.Port));
}

void InstrumentPort::SocketFailed() {
    // Socket errors end the connection quietly.
    peerClosed_ = true;
    Close();
}

// --- state -----------------------------------------------------------------

void InstrumentPort::Poll() {
    // Only a TCP link has anything to poll. Serial and UDP return at once.
    if (!tcp_)
        return;
    tcp_->Poll();
    if (connecting_ && tcp_->State() == LinkState::Open) {
        open_ = true;
        connecting_ = false;
    }
    if (tcp_->State() == LinkState::Open) {
        char buffer[kReadBufferSize];
        while (tcpText_.size() < TcpBufferLimit) {
            // room keeps the buffer at or below TcpBufferLimit. With 100 bytes of space left, at
            // most 100 are read, and once the buffer is full the socket is left unread.
            const std::size_t room = std::min(sizeof buffer, TcpBufferLimit - tcpText_.size());
            const IoResult r = tcp_->Read(buffer, room);
            if (r.Count == 0)
                break;
            tcpText_.append(buffer, r.Count);
            Captured(CaptureDir::Read, std::string_view(buffer, r.Count));
        }
    }
    if (tcp_->State() != LinkState::Closed)
        return;
    // A closed socket with an error becomes networkError_ and closes the port. A clean close is
    // only noted once, and open_ stays true until Read or InCount finds the buffer empty.
    if (tcp_->LastError() != 0) {
        networkError_ = p_.IPaddress + ":" + std::to_string(p_.TCPPort) + ": " +
                        std::strerror(tcp_->LastError());
        Log("TCP/IP: " + networkError_);
        SocketFailed();
    } else if (!peerClosed_) {
        // The peer closed: what it sent stays readable; the port counts as
        // open until that has been read.
        peerClosed_ = true;
        connecting_ = false;
    }
}

bool InstrumentPort::IsOpen() {
    if (NetworkMode()) {
        if (p_.UseTCP)
            Poll();
        return open_;
    }
    if (open_) {
        const auto status = serial_ ? serial_->ModemStatus() : std::nullopt;
        // Both a missing link and a modem-status query that gives no answer count as a lost line.
        // The port is then opened again with a 5000 write constant.
        if (!status) {
            // A re-plugged adapter comes back here.
            Log(ComName() + ": the line does not answer; opening it again");
            Open(5000);
        }
    }
    return open_;
}

std::uint32_t InstrumentPort::InCount() {
    if (TcpMode()) {
        Poll();
        // open_ drops only after the last buffered byte has been taken and the socket is closed.
        if (tcpText_.empty() && tcp_ && tcp_->State() == LinkState::Closed)
            open_ = false;
        return static_cast<std::uint32_t>(std::min<std::size_t>(tcpText_.size(), UINT32_MAX));
    }
    if (NetworkMode() || !open_ || !serial_)
        return 0;
    // Line errors are collected on every count query, so LastCommErrors stays current while a
    // caller polls.
    StoreErrors(serial_->TakeErrors());
    const IoResult r = serial_->InCount();
    return r.Ok() ? static_cast<std::uint32_t>(std::min<std::size_t>(r.Count, UINT32_MAX)) : 0;
}

void InstrumentPort::Purge() {
    if (NetworkMode()) {
        // In network mode, purging only discards TCP text already read into the buffer.
        tcpText_.clear();
        return;
    }
    if (open_ && serial_ && !serial_->Purge())
        StoreErrors(serial_->TakeErrors());
}

std::uint32_t InstrumentPort::ModemStatus() {
    if (NetworkMode() || !open_ || !serial_)
        return 0;
    // A failed query reads as all lines low.
    return serial_->ModemStatus().value_or(0);
}

}  // namespace vx
