// InstrumentPort: the one port through which the program talks to the outside
// world byte by byte: a serial line, a TCP client connection (raw or to an
// HTTP server), or UDP output.
//
// The port is polled: it owns no thread and raises no data event. Callers
// ask InCount and Read from a ticker or a waiting loop; all reads return at
// once. Nothing here throws to the caller: failures come back as false, as
// "Err: " text or as log lines.
//
// Where the host system offers no equivalent of a setting it is kept and
// logged but has no effect: the driver queue sizes (1000/500 bytes) and the
// XON/XOFF limits (3000/1250 bytes) are the kernel's business, and a
// DTR handshake keeps DTR raised.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Capture.h"
#include "Transport.h"
#include "Waiter.h"
#include "data/Interfaces.h"

namespace vx {

// The fixed private address every port starts with.
inline constexpr const char* kDefaultIpAddress = "192.168.0.100";
// The serial handle value that marks "no handle".
inline constexpr long kNoHandle = -999;

// The settings stored with the form that owns a port.
struct CommProperties {
    bool XonXoff = false;
    TDTRmode DTRMode = TDTRmode::DTRHigh;
    TRTSmode RTSMode = TRTSmode::RTSHigh;
    std::uint32_t Baud = 9600;
    std::uint8_t Port = 1;  // serial port number N ("Com"N); 0 = disabled
    std::int32_t TCPPort = 23;
    char Parity = 'n';
    std::uint8_t Wlen = 8;
    std::uint8_t StopB = 0;
    std::string IPaddress = kDefaultIpAddress;
    bool UseIP = false;
    bool UseTCP = true;
    bool SendUDP = false;
    bool EnableIP = false;
    bool UseHTTP = false;
    bool SavePW = false;
    friend bool operator==(const CommProperties&, const CommProperties&) = default;
};

// The three ports of the main window.
CommProperties InstCommDefaults();    // the instrument: DTR/RTS high, 'e', 7 bits
CommProperties AuxCommDefaults();     // sonar output and GPS input
CommProperties TcpLogCommDefaults();  // spare HTTP client on port 80

struct CommErrors {
    std::uint32_t Mask = 0;  // kCe* bits
    TDateTime Time = 0.0;
};

class InstrumentPort {
  public:
    static constexpr std::size_t kReadBufferSize = 16384;
    static constexpr std::size_t kMaxDatagram = 65500;
    static constexpr std::size_t kDefaultDatagram = 8192;

    // The factory makes the transports; the waiter paces UDP output, the
    // radio dongle and the HTTP connect; the clock stamps log lines.
    InstrumentPort(TransportFactory& factory, Waiter& waiter, const Clock& clock);
    ~InstrumentPort();
    InstrumentPort(const InstrumentPort&) = delete;
    InstrumentPort& operator=(const InstrumentPort&) = delete;

    // --- stored properties -------------------------------------------------
    const CommProperties& Properties() const { return p_; }
    // Takes all stored properties at once, with the effects of the setters.
    void SetProperties(const CommProperties& p);

    bool XonXoff() const { return p_.XonXoff; }
    void SetXonXoff(bool on);  // also applied to an open serial port
    TDTRmode DTRMode() const { return p_.DTRMode; }
    void SetDTRMode(TDTRmode m);  // also applied to an open serial port
    TRTSmode RTSMode() const { return p_.RTSMode; }
    void SetRTSMode(TRTSmode m);  // also applied to an open serial port
    // Baud, Parity, Wlen and StopB take effect at the next Open.
    std::uint32_t Baud() const { return p_.Baud; }
    void SetBaud(std::uint32_t b) { p_.Baud = b; }
    char Parity() const { return p_.Parity; }
    void SetParity(char c) { p_.Parity = c; }
    std::uint8_t Wlen() const { return p_.Wlen; }
    void SetWlen(std::uint8_t w) { p_.Wlen = w; }
    std::uint8_t StopB() const { return p_.StopB; }
    void SetStopB(std::uint8_t s) { p_.StopB = s; }
    std::uint8_t Port() const { return p_.Port; }
    void SetPort(std::uint8_t n);  // PortName := "Com"N, or "Disabled" for 0
    std::int32_t TCPPort() const { return p_.TCPPort; }
    void SetTCPPort(std::int32_t port) { p_.TCPPort = port; }
    const std::string& IPaddress() const { return p_.IPaddress; }
    void SetIPaddress(std::string a) { p_.IPaddress = std::move(a); }
    bool UseIP() const { return p_.UseIP; }
    void SetUseIP(bool on);  // PortName := IpModeName, or back to "Com"N
    bool UseTCP() const { return p_.UseTCP; }
    void SetUseTCP(bool on);  // IpModeName := "TCP/IP" or "UDP"
    bool SendUDP() const { return p_.SendUDP; }
    void SetSendUDP(bool on) { p_.SendUDP = on; }
    bool EnableIP() const { return p_.EnableIP; }
    void SetEnableIP(bool on) { p_.EnableIP = on; }
    bool UseHTTP() const { return p_.UseHTTP; }
    void SetUseHTTP(bool on) { p_.UseHTTP = on; }
    bool SavePW() const { return p_.SavePW; }
    void SetSavePW(bool on) { p_.SavePW = on; }

    // --- public state ------------------------------------------------------
    const std::string& PortName() const { return portName_; }
    const std::string& IpModeName() const { return ipModeName_; }
    const std::vector<std::string>& PortNames() const { return portNames_; }
    std::string UserName, Password;  // HTTP basic authentication
    bool RadioOn = false;            // a radio dongle on the serial line
    std::string RadioAddr;           // its 4-character address of the instrument
    // Whether the receive pump should open the port again now. After a host
    // name that did not resolve it waits a while: resolving can take seconds
    // and the pump runs ten times a second.
    bool AutoReopen() const { return autoReopen_ && waiter_.Now() >= reopenNotBefore_; }
    static constexpr Millis kResolveRetryMs = 10000;
    bool PeerClosed() const { return peerClosed_; }
    const CommErrors& LastCommErrors() const { return lastErrors_; }
    long Handle() const;  // the serial handle, kNoHandle when there is none
    // A TCP connect is under way (asks the socket first).
    bool Connecting();
    // Why the last TCP connection could not be made or broke ("" when none
    // since the last Open).
    const std::string& NetworkError() const { return networkError_; }
    // Why the serial port could not be opened the last time it was tried, as
    // a sentence naming the port and the system's reason ("Com5 cannot be
    // opened: /dev/ttyUSB4: No such file or directory"); "" after an Open
    // that worked.
    const std::string& OpenError() const { return openError_; }
    // The last HttpGet gave up its connect wait because the application quits.
    bool QuitSeen() const { return quitSeen_; }

    // Diagnostic lines: to the trace (which adds its own time prefix) and,
    // with the local-time prefix "yyyy.mm.dd-hh:nn:ss.zzz: ", to OnLog.
    std::function<void(std::string_view)> OnLog;
    bool Logging = true;
    void SetTrace(Trace* trace) { trace_ = trace; }
    // Every byte read and written goes to the capture as well (nullptr: off).
    void SetCapture(CaptureWriter* capture) { capture_ = capture; }
    // A flag another thread may raise to stop this port's work: while it is
    // set, Open stops between its steps (as after Close) and Read and Write
    // do nothing. The flag must outlive the port (nullptr: none).
    void SetCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }

    // TCP input waiting in the port is held at this size: the socket is not
    // read further (the peer is held back by TCP) until the caller reads.
    std::size_t TcpBufferLimit = std::size_t{4} << 20;
    // HttpGet gives up a connect that has not completed in this time.
    Millis ConnectTimeoutMs = 30000;

    // --- operations --------------------------------------------------------
    // Opens the serial port or starts the TCP connection; the open state.
    bool Open(Millis writeTimeoutConst = 5000);
    void Close();
    // The open state; a serial port whose line is gone is reopened on the spot.
    bool IsOpen();
    // Everything received so far. A serial read error gives "Err: " and the
    // system error number.
    bool Read(std::string& text);
    bool Write(std::string_view text);
    // Bytes waiting (callers use the low 16 bits).
    std::uint32_t InCount();
    void Purge();
    // kMs* bits; 0 in network mode or when closed.
    std::uint32_t ModemStatus();
    bool CTS() { return (ModemStatus() & kMsCts) != 0; }
    bool DSR() { return (ModemStatus() & kMsDsr) != 0; }
    // Sends one GET request over the TCP connection (opening it first).
    void HttpGet(std::string_view path);
    // Switches mode and port by display name: "TCP/IP", "UDP", "Disabled", "Com"N.
    void SelectPort(std::string_view name);
    // Refills PortNames; false when the ports could not be listed.
    bool EnumPorts();
    // Takes what the TCP socket has done meanwhile (connected, data, closed).
    // The queries call it; a receive pump may call it too.
    void Poll();

  private:
    void Log(std::string_view text);
    std::string StepText(std::string_view step) const;
    std::string ComName() const { return "Com" + std::to_string(p_.Port); }
    bool OpenSerialSteps(Millis writeTimeoutConst);
    bool SetUpUdp();
    bool WriteUdp(std::string_view text);
    void SocketFailed();
    bool NetworkMode() const { return p_.UseIP; }
    bool TcpMode() const { return p_.UseIP && p_.UseTCP; }
    bool UdpOutput() const { return (p_.UseIP && !p_.UseTCP) || (!p_.UseIP && p_.SendUDP); }
    void StoreErrors(std::uint32_t mask);
    void Captured(CaptureDir dir, std::string_view bytes);

    TransportFactory& factory_;
    Waiter& waiter_;
    const Clock& clock_;
    Trace* trace_ = nullptr;
    Millis reopenNotBefore_ = 0;
    CaptureWriter* capture_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
    bool Cancelled() const { return cancel_ && cancel_->load(); }

    CommProperties p_;
    std::string portName_ = "Com1";
    std::string ipModeName_ = "TCP/IP";
    std::vector<std::string> portNames_;
    bool autoReopen_ = false;
    bool peerClosed_ = false;
    std::string networkError_;
    std::string openError_;
    CommErrors lastErrors_;
    bool open_ = false;
    bool connecting_ = false;
    bool abort_ = false;
    bool quitSeen_ = false;

    std::unique_ptr<Transport> serial_;
    std::unique_ptr<Transport> tcp_;
    std::unique_ptr<Transport> udp_;
    std::size_t udpBufferSize_ = kDefaultDatagram;
    std::string tcpText_;
};

// The text without markup: every "<" ... ">" span dropped; an unterminated
// "<" drops the rest.
std::string StripTags(std::string_view text);
// Standard Base64 (A-Z a-z 0-9 + /, "=" padding).
std::string Base64Encode(std::string_view bytes);
// The request HttpGet sends; the Authorization line only when both the user
// name and the password are non-empty.
std::string HttpGetRequest(std::string_view path, std::string_view host, std::string_view user,
                           std::string_view password);
// "Com7" -> 7: the characters from the 4th on as a number 1..255, else 0.
int PortNumberOfName(std::string_view name);

}  // namespace vx
