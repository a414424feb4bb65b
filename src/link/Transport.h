// The byte streams under the communication port: a serial line, a TCP
// client connection, UDP output, or an in-memory pipe to a simulator. The
// port (InstrumentPort) keeps the rules; a transport only moves bytes and sets
// line states. All calls return at once, except Write, which may block up to
// its write time-outs like a serial driver does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Waiter.h"

namespace vx {

enum class TDTRmode { DTRHigh, DTRLow, DTRHandshake };
enum class TRTSmode { RTSHigh, RTSLow, RTSHandshake, RTSToggle };

// Modem-status bits.
inline constexpr std::uint32_t kMsCts = 0x10;
inline constexpr std::uint32_t kMsDsr = 0x20;
inline constexpr std::uint32_t kMsRing = 0x40;
inline constexpr std::uint32_t kMsRlsd = 0x80;

// Line error bits kept in LastCommErrors.
inline constexpr std::uint32_t kCeRxOver = 0x0001;
inline constexpr std::uint32_t kCeOverrun = 0x0002;
inline constexpr std::uint32_t kCeRxParity = 0x0004;
inline constexpr std::uint32_t kCeFrame = 0x0008;
inline constexpr std::uint32_t kCeBreak = 0x0010;

// What a serial line is set to at open.
struct LineSettings {
    std::uint32_t Baud = 9600;
    char Parity = 'n';       // E, M, N, O, S in either case
    std::uint8_t Wlen = 8;   // data bits, 5..8
    std::uint8_t StopB = 0;  // 0 one, 1 one and a half, 2 two stop bits
    bool XonXoff = false;
    TDTRmode DTRMode = TDTRmode::DTRHigh;
    TRTSmode RTSMode = TRTSmode::RTSHigh;
    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

enum class LinkState { Closed, Connecting, Open };

// A byte count, or the system error number (errno) that stopped the call.
struct IoResult {
    std::size_t Count = 0;
    int Error = 0;
    bool Ok() const { return Error == 0; }
};

class Transport {
  public:
    virtual ~Transport() = default;

    virtual LinkState State() const = 0;
    // Moves asynchronous work on (a TCP connect that completes).
    virtual void Poll() {}
    // The error that ended the link; 0 while it lives and after an orderly
    // close by the peer.
    virtual int LastError() const { return 0; }
    // Never blocks: up to `max` waiting bytes, 0 when none.
    virtual IoResult Read(char* buffer, std::size_t max) = 0;
    // Returns the count of bytes accepted.
    virtual IoResult Write(std::string_view bytes) = 0;
    // Bytes waiting to be read.
    virtual IoResult InCount() = 0;
    // Drops waiting input.
    virtual bool Purge() = 0;
    virtual void Close() = 0;
    // The system handle (a file descriptor), or some positive number.
    virtual long Handle() const { return 1; }

    // Serial line control; transports without lines accept and ignore it.
    virtual bool ApplyLine(const LineSettings&) { return true; }
    virtual bool SetXonXoff(bool) { return true; }
    virtual bool SetDtr(TDTRmode) { return true; }
    virtual bool SetRts(TRTSmode) { return true; }
    // A write may take perByte * length + constant milliseconds.
    virtual void SetWriteTimeouts(Millis /*perByte*/, Millis /*constant*/) {}
    // Modem-status bits; nothing when the line is gone (adapter unplugged).
    virtual std::optional<std::uint32_t> ModemStatus() { return 0u; }
    // Line errors since the last call (kCe* bits).
    virtual std::uint32_t TakeErrors() { return 0; }
};

// A serial port number and the device behind it.
struct PortEntry {
    int Number = 0;
    std::string Device;
    friend bool operator==(const PortEntry&, const PortEntry&) = default;
};

struct OpenResult {
    std::unique_ptr<Transport> Link;
    int Error = 0;             // errno when Link is empty
    std::string Message;       // what failed and where, when Link is empty
    bool NameResolved = true;  // false: the host name is unknown (no connect was tried)
};

// Makes the transports of a port: the POSIX one for the programs, the pipe
// one for tests and the in-process simulator.
class TransportFactory {
  public:
    virtual ~TransportFactory() = default;
    // Serial port "Com"N.
    virtual OpenResult OpenSerial(unsigned port) = 0;
    // Starts a TCP connection; the link may still be connecting.
    virtual OpenResult ConnectTcp(const std::string& host, int port) = 0;
    // A UDP sender whose Write sends one datagram.
    virtual OpenResult OpenUdp(const std::string& host, int port) = 0;
    // The serial ports there are; nothing when they cannot be listed.
    virtual std::optional<std::vector<PortEntry>> ListPorts() = 0;
};

}  // namespace vx
