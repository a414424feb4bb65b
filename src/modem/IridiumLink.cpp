/*
 * Follows the instrument's dump over a satellite link and paces it. ReceivedLine and TypedChar
 * watch the terminal's lines and keys to set downloadFlag_, the handshake mode and the lines per
 * acknowledgement. DownloadLine and TerminalLine count lines and send "*" each time that many have
 * arrived. ReceivedText counts bytes during a dump without handshake and sends XOFF past the
 * limit. ReleaseIfDue, called from ReceivedText and Tick, sends XON once the delay has passed or
 * the dump has ended.
 */
#include "IridiumLink.h"

#include <cctype>
#include <limits>

namespace vx {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// The integer that starts the text after leading blanks; 1 when there is none.
int CountAfter(std::string_view s) {
    const std::string t = Trim(s);
    long v = 0;
    std::size_t i = 0;
    for (; i < t.size() && i < 9 && t[i] >= '0' && t[i] <= '9'; ++i)
        v = v * 10 + (t[i] - '0');
    return i == 0 || v < 1 ? 1 : static_cast<int>(v);
}

}  // namespace

IridiumLink::IridiumLink(InstrumentPort& comm, Waiter& waiter, const AppSettings& settings)
    : comm_(comm), waiter_(waiter), v_(settings) {}

bool IridiumLink::DownloadFlag() const {
    return downloadFlag_ || (DownloadRunning && DownloadRunning());
}

void IridiumLink::Send(char c) {
    comm_.Write(std::string_view(&c, 1));
}

void IridiumLink::Status(std::string_view text) {
    if (OnStatus)
        OnStatus(text);
}

void IridiumLink::ReceivedLine(std::string_view line) {
    // Lower-cased so every marker below matches in any case.
    const std::string l = Lower(line);
    // A new connection (a dropped call dialled again): the far end starts its
    // block of lines afresh.
    if (StartsWith(l, "connect"))
        lineCounter_ = 0;
    // During a dump only its end markers matter. Handshake and line-count lines are not read again
    // until it ends.
    if (downloadFlag_) {
        if (StartsWith(l, "end of data") || StartsWith(l, "dump stored data to screen"))
            downloadFlag_ = false;
        return;
    }
    if (StartsWith(l, "dump stored data to screen"))
        armed_ = true;
    if (const std::size_t at = l.find("handshake:"); at != std::string::npos) {
        // "tryx handshake: *" turns on both echo style and handshake mode. Any text after the
        // colon other than "*" turns handshake off.
        echoStyle_ = StartsWith(l, "tryx ");
        handshake_ = Trim(l.substr(at + 10)) == "*";
        linesPerAck_ = 1;
        lineCounter_ = 0;
    }
    if (handshake_) {
        if (const std::size_t at = l.find("number of lines:"); at != std::string::npos) {
            // 16 is the length of "number of lines:", and the count is read from what follows.
            linesPerAck_ = CountAfter(std::string_view(l).substr(at + 16));
            lineCounter_ = 0;
        }
    }
    if (l.find("----") != std::string::npos)
        lineCounter_ = 0;
}

void IridiumLink::TypedChar(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (echoStyle_) {
        // In echo style, an F typed right after the dump prompt starts the dump. Any key disarms
        // the prompt.
        if (armed_ && u == 'F')
            downloadFlag_ = true;
        else if (u == '$' || u == 'G')
            downloadFlag_ = false;
        armed_ = false;
    } else if (handshake_ && Connected()) {
        if (u == '$' || u == 'E')
            downloadFlag_ = false;
        else if (u == '*')
            downloadFlag_ = true;
    } else {
        // Without echo style or a handshake connection, no typed key can start a dump.
        downloadFlag_ = false;
    }
}

void IridiumLink::CountLine() {
    // With 3 lines per acknowledgement, the third line sends "*" and the count starts over.
    if (++lineCounter_ >= linesPerAck_) {
        lineCounter_ = 0;
        Send('*');
    }
}

void IridiumLink::DownloadLine(std::string_view line) {
    if (!HandshakeOverIridium())
        return;
    if (line.find("----") != std::string_view::npos) {
        lineCounter_ = 0;
        return;
    }
    CountLine();
}

void IridiumLink::TerminalLine(std::string_view line) {
    if (line.empty() || !downloadFlag_ || !HandshakeOverIridium())
        return;
    CountLine();
}

void IridiumLink::ReceivedText(std::string_view text) {
    const Millis now = waiter_.Now();
    // Byte counting runs only during a dump that handshake is not pacing.
    const bool flow = Connected() && DownloadFlag() && !handshake_;
    if (flow) {
        byteCounter_ += static_cast<long long>(text.size());
        if (xoffPending_)
            resumeAt_ = now + v_.IriHsDelay;
        if (byteCounter_ > v_.IriHsBufMax) {
            byteCounter_ = 0;
            Send(kXoff);
            Status("Send Iridium Xoff");
            xoffPending_ = true;
            resumeAt_ = now + v_.IriHsDelay;
        }
    } else {
        byteCounter_ = 0;
    }
    if (!DownloadFlag())
        ReleaseIfDue();
}

void IridiumLink::Tick() {
    ReleaseIfDue();
}

void IridiumLink::ReleaseIfDue() {
    if (!xoffPending_)
        return;
    // XON goes out after the delay or as soon as the dump has ended, whichever comes first.
    if (waiter_.Now() >= resumeAt_ || !DownloadFlag()) {
        xoffPending_ = false;
        Send(kXon);
        Status("Send Iridium Xon");
    }
}

}  // namespace vx
