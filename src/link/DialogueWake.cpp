// The dialogue's waits for the instrument: a line, an expected answer, the
// wake that brings the instrument to its menu or its measurement, and the
// readout from the menu.
#include <algorithm>
#include <stdexcept>

#include "Dialogue.h"

namespace vx {

namespace {

using dialogue::Contains;
using dialogue::NumberAt2To5;

// The escape character, sent after a readout that ended Aborted or Failed, so that the instrument
// leaves its output.
constexpr char kEsc = 0x1B;

}  // namespace

// lines_ is cleared first, so only lines counted after the call end the wait; TimedOut is true
// when none came, and Lines holds the last two lines either way.
InstrumentDialogue::WaitResult InstrumentDialogue::WaitLine(Millis timeout) {
    lines_ = 0;
    WaitFor([this] { return lines_ > 0; }, timeout);
    return {lines_ == 0, LastLines(2)};
}

// Pauses 200 ms and gives up without sending when aborted; otherwise waits up to 2000 ms for a
// line equal to `expected`, as the last line or as the last two, while an empty `expected` accepts
// any line.
bool InstrumentDialogue::SendAndWait(std::string_view text, std::string_view expected) {
    Pause(200);
    if (Aborted())
        return false;
    lines_ = 0;
    Send(text);
    const std::string want(expected);
    return WaitFor(
        [&] { return lines_ > 0 && (want.empty() || LastLine() == want || LastLines(2) == want); },
        2000);
}

// Over TCP/IP the open connection is reused and a closed one opened, waiting at most kConnectWait;
// other links are closed and opened again for every attempt; the result tells whether "I" can be
// sent.
bool InstrumentDialogue::ReopenForWake() {
    if (comm_.UseIP() && comm_.UseTCP()) {
        // A connection is kept: a fresh one for every "I" would make a
        // converter decide the kind of the connection again each time.
        if (!comm_.IsOpen()) {
            if (!comm_.Connecting())
                comm_.Open();
            WaitFor([this] { return comm_.IsOpen() || !comm_.Connecting(); }, kConnectWait);
        }
        return comm_.IsOpen();
    }
    comm_.Close();
    return comm_.Open();
}

bool InstrumentDialogue::Wake(int maxAttempts, WakeMode mode) {
    // Keeps waking_ true for the whole call and clears it on every return, so the download's start
    // timer and idle check leave a wake alone.
    struct WakeScope {
        bool& flag;
        explicit WakeScope(bool& f) : flag(f) { flag = true; }
        ~WakeScope() { flag = false; }
        WakeScope(const WakeScope&) = delete;
        WakeScope& operator=(const WakeScope&) = delete;
    } scope(waking_);
    wakeMaxAttempts_ = maxAttempts;
    wakeAttempts_ = 0;
    lines_ = 0;
    std::string last = LastLines(2);
    // A reference, so wakeAttempts_ shows the count while the loop runs.
    int& attempts = wakeAttempts_;
    bool aborted = false;
    // The start-up prompt seen within the last 15 s means the instrument is already awake: no "I"
    // is sent and attempts stays 0.
    if (anyLine_ && waiter_.Now() - lastLineAt_ < 15000 && Contains(last, "If no command,")) {
        Log("Ikke send IIII dersom InstrumentStartMenuEnd allerede er mottatt");
    } else {
        // One "I" every 290 ms or so. With maxAttempts 20 the loop stops at the latest after the
        // 21st send, and attempts = 21 then fails at the check below even if a line came.
        do {
            if (ReopenForWake()) {
                Log("Send I");
                Send("I");
            } else {
                aborted = true;
            }
            ++attempts;  // counted before the pause, so that it shows meanwhile
            Pause(290);
            if (lines_ > 0) {
                const std::optional<long> n = NumberAt2To5(LastLines(2));
                if (n && *n >= 0)
                    lines_ = 0;  // a data line of a logging instrument is no answer
            }
            aborted = aborted || Aborted();
        } while (lines_ == 0 && attempts <= maxAttempts && !aborted);
        Log("Number of wake attempts:" + std::to_string(attempts));
    }

    if (attempts > maxAttempts) {
        Log("Number of wake attempts exceeded");
        return false;
    }
    if (aborted || Aborted()) {
        Log("Closing or AbortInstSerial");
        return false;
    }

    // The start-up question, up to the start-up prompt or the menu.
    last = LastLines(2);
    // For up to 3 s, one line at a time (each wait at most 1 s), "N" answers the "Change: Y/N"
    // question until the prompt or the menu shows.
    if (!Contains(last, "If no command,")) {
        const Millis end = waiter_.Now() + 3000;
        for (;;) {
            if (Contains(last, "If no command,") || Contains(last, "Menu"))
                break;
            if (Contains(last, "Change: Y/N"))
                Send("N");
            if (waiter_.Now() >= end || Aborted())
                break;
            const WaitResult w = WaitLine(std::min<Millis>(1000, end - waiter_.Now()));
            last = w.Lines;
            if (w.TimedOut)
                break;
        }
    }
    if (Contains(last, "If no command,"))
        Log("If no command, detected");
    if (Contains(last, "Menu")) {
        Log("Menu detected");
        return true;
    }
    // A number of 1 or more here means the instrument is sending data lines, not a menu.
    if (const std::optional<long> n = NumberAt2To5(last); n && *n >= 1) {
        Log("Data line received");
        return false;
    }
    if (Aborted()) {
        Log("Closing or AbortInstSerial");
        return false;
    }

    // Ask for the menu and follow what the firmware makes of it.
    Pause(200);
    // "S" asks for the menu; the loop follows the replies for at most 15 s, waiting at most 3 s
    // per line.
    Send("S");
    const Millis end = waiter_.Now() + 15000;
    bool waitForMenu = false;
    while (waiter_.Now() < end && !Aborted()) {
        const WaitResult w = WaitLine(std::min<Millis>(3000, end - waiter_.Now()));
        const std::string lines = w.TimedOut ? LastLines(3) : w.Lines;
        Log("WaitForMenu: " + lines);
        // Once announced, a 3 s silence no longer ends the loop; only the 15 s limit does.
        if (Contains(lines, "Wait 10sec for instrument menu"))
            waitForMenu = true;
        const bool pressM = Contains(lines, "Press <M> for");
        const bool sensor = !pressM && Contains(lines, "Wait 10sec for sensor");
        if (pressM || sensor) {
            Log(pressM ? "Press <M> for detected" : "Wait 10sec for sensor detected");
            Pause(200);
            // For StartMeasuring "I" answers the prompt so the instrument measures; otherwise "M"
            // takes it to the menu and the loop reads on.
            if (mode == WakeMode::StartMeasuring) {
                Send("I");
                return true;
            }
            Send("M");
            continue;
        }
        // A line starting with 'N' that carries a number of 1 or more is a data line: the wake
        // failed.
        if (!lines.empty() && lines[0] == 'N') {
            if (const std::optional<long> n = NumberAt2To5(lines); n && *n >= 1)
                return false;
        }
        if (Contains(lines, "Exit (passive)")) {
            Pause(200);
            Log("Menu end detected");
            return true;
        }
        if (w.TimedOut && !waitForMenu)
            break;
    }
    Log("Menu Timeout");
    // Silence for a whole wait: the menu has finished printing.
    return !Aborted() && waiter_.Now() - lastLineAt_ >= 3000;
}

// Tries the menu first with a space. Failing that, the instrument is woken with up to 20 attempts.
// Then comes the RunDownload hook, which counts as Failed when unset.
bool InstrumentDialogue::ReadInstrument(const std::string& fileName) {
    ClearAbort();
    if (Hooks.ShowTerminal)
        Hooks.ShowTerminal();
    try {
        if (!comm_.IsOpen())
            comm_.Open();
        bool ready = false;
        if (SendAndWait(" ", "Menu:")) {
            // Let the menu finish printing.
            const Millis end = waiter_.Now() + kSilenceLimit;
            // Reads lines until 2 s pass without one, kSilenceLimit ends, or an abort comes.
            while (!Aborted() && waiter_.Now() < end && !WaitLine(2000).TimedOut) {
            }
            ready = !Aborted();
        } else {
            ready = Wake(20, WakeMode::StayInMenu);
        }
        DownloadResult result = DownloadResult::Failed;
        if (ready) {
            result = Hooks.RunDownload ? Hooks.RunDownload(fileName) : DownloadResult::Failed;
            if (result == DownloadResult::Aborted || result == DownloadResult::Failed)
                Send(std::string_view(&kEsc, 1));
        }
        // The abort is recorded, then cleared, because SendAndWait returns without sending while
        // aborted, and "H" must still go out.
        const bool wasAborted = Aborted();
        ClearAbort();
        SendAndWait("H", "");
        if (result != DownloadResult::Ok) {
            Message(wasAborted || result == DownloadResult::Aborted ? "Readout aborted"
                                                                    : "Could not read instrument");
            return false;
        }
        return true;
    } catch (const std::exception&) {
        Message("Error reading instrument.");
        return false;
    }
}

}  // namespace vx
