// Reading and writing through the instrument port: the serial line, the
// TCP connection and the UDP datagrams, each with its capture and log lines.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "InstrumentPort.h"

namespace vx {

namespace {

// A received text as the read log shows it: CR as \r, LF as \n.
std::string LogEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

}  // namespace

bool InstrumentPort::Read(std::string& text) {
    text.clear();
    if (Cancelled())
        return false;
    if (NetworkMode()) {
        if (!p_.UseTCP)
            return false;
        Poll();
        // What a peer sent before it closed (or the link failed) is still read.
        if (!open_ && tcpText_.empty())
            return false;
        text.swap(tcpText_);
        if (!tcp_ || tcp_->State() == LinkState::Closed)
            open_ = false;
        return !text.empty();
    }
    if (!serial_) {
        text = "Err: " + std::to_string(EBADF);
        return false;
    }
    char buffer[kReadBufferSize];
    const IoResult r = serial_->Read(buffer, sizeof buffer);
    if (!r.Ok()) {
        text = "Err: " + std::to_string(r.Error);
        return false;
    }
    if (r.Count == 0)
        return false;
    Captured(CaptureDir::Read, std::string_view(buffer, r.Count));
    text.reserve(r.Count);
    for (std::size_t i = 0; i < r.Count; ++i)
        if (buffer[i] != '\0')
            text += buffer[i];
    if (Logging && (trace_ || OnLog)) {
        std::string prefix = "[" + std::to_string(r.Count);
        if (text.size() != r.Count)
            prefix += "/" + std::to_string(text.size());
        Log(prefix + "]" + LogEscaped(text));
    }
    return true;
}

bool InstrumentPort::Write(std::string_view text) {
    if (Cancelled())
        return false;
    if (TcpMode()) {
        Poll();
        if (!open_ || !tcp_ || tcp_->State() != LinkState::Open)
            return false;
        const IoResult r = tcp_->Write(text);
        Captured(CaptureDir::Write, text.substr(0, r.Count));
        if (!r.Ok()) {
            Log("TCP/IP: " + p_.IPaddress + ":" + std::to_string(p_.TCPPort) + ": " +
                std::strerror(r.Error));
            SocketFailed();
        }
        return r.Count > 0;
    }
    if (UdpOutput())
        return WriteUdp(text);
    if (!open_ || !serial_)
        return false;
    const std::string tag = "COM" + std::to_string(p_.Port) + ":";
    Log(tag + "WriteFile");
    const IoResult r = serial_->Write(text);
    Captured(CaptureDir::Write, text.substr(0, r.Count));
    Log(tag + "WriteFile finished");
    if (!r.Ok())
        StoreErrors(serial_->TakeErrors());
    return r.Ok() && r.Count == text.size();
}

bool InstrumentPort::WriteUdp(std::string_view text) {
    if (!udp_ && !SetUpUdp())
        return false;
    if (text.size() > udpBufferSize_)
        udpBufferSize_ = std::min(text.size(), kMaxDatagram);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view chunk = text.substr(pos, udpBufferSize_);
        // The pauses below let other work run, which may have closed or
        // reopened the port: look again before every datagram.
        if (!udp_)
            return false;
        const IoResult r = udp_->Write(chunk);
        if (r.Ok())
            Captured(CaptureDir::Write, chunk);
        else
            Log("UDP: " + p_.IPaddress + ":" + std::to_string(p_.TCPPort) + ": " +
                std::strerror(r.Error));
        pos += chunk.size();
        waiter_.Sleep(pos < text.size() ? 100 : 10);
    }
    return true;
}

}  // namespace vx
