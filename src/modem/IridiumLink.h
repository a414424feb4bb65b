// What a satellite link needs that a telephone line does not: the link
// cannot buffer a whole memory dump. Two schemes keep the instrument from
// running ahead of it:
//
//  - line-counting acknowledgements: an instrument in handshake mode sends
//    a number of lines and waits for "*" before it goes on;
//  - byte-counting DC1/DC3 flow control: after IriHsBufMax bytes the
//    program sends XOFF, and XON once nothing has come for IriHsDelay ms.
//
// The trackers follow the instrument's lines and the keys typed to know
// whether a dump is running and in which mode. Qt-free.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/AppSettings.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"

namespace vx {

inline constexpr char kXon = 0x11;
inline constexpr char kXoff = 0x13;

class IridiumLink {
  public:
    IridiumLink(InstrumentPort& comm, Waiter& waiter, const AppSettings& settings);

    // Over an Iridium connection (the modem layer's flag).
    std::function<bool()> Connection;
    // A download dialog is running (it counts as a running dump).
    std::function<bool()> DownloadRunning;
    // "Send Iridium Xoff", "Send Iridium Xon".
    std::function<void(std::string_view)> OnStatus;

    // --- the trackers --------------------------------------------------------
    // Each completed terminal line.
    void ReceivedLine(std::string_view line);
    // Each key typed in the terminal (upper-cased).
    void TypedChar(char c);
    // A modem failure line ends a running dump.
    void Failure() { downloadFlag_ = false; }

    // --- acknowledgements ----------------------------------------------------
    // A header, date or data line of a download.
    void DownloadLine(std::string_view line);
    // A terminal line outside a download.
    void TerminalLine(std::string_view line);

    // --- DC1/DC3 flow control ------------------------------------------------
    // Each text read from the port.
    void ReceivedText(std::string_view text);
    // Each pump tick.
    void Tick();

    // --- state ---------------------------------------------------------------
    bool DownloadFlag() const;
    void SetDownloadFlag(bool on) { downloadFlag_ = on; }
    bool Handshake() const { return handshake_; }
    // Handshake mode over an Iridium connection.
    bool HandshakeOverIridium() const { return handshake_ && Connected(); }
    int LinesPerAck() const { return linesPerAck_; }
    int LineCounter() const { return lineCounter_; }
    bool EchoStyle() const { return echoStyle_; }
    bool XoffPending() const { return xoffPending_; }
    long long ByteCounter() const { return byteCounter_; }

  private:
    bool Connected() const { return Connection && Connection(); }
    void CountLine();
    void ReleaseIfDue();
    void Send(char c);
    void Status(std::string_view text);

    InstrumentPort& comm_;
    Waiter& waiter_;
    const AppSettings& v_;

    bool downloadFlag_ = false;
    bool handshake_ = false;
    int linesPerAck_ = 1;
    int lineCounter_ = 0;
    bool echoStyle_ = false;
    bool armed_ = false;

    bool xoffPending_ = false;
    Millis resumeAt_ = 0;
    long long byteCounter_ = 0;
};

}  // namespace vx
