// The call routines of a station call through an LX560: the call's line
// queue, and the starting, waking, stopping and reading of the instrument
// at the far end.
#include <algorithm>
#include <array>
#include <cctype>

#include "Dialogue.h"

namespace vx {

namespace {

using dialogue::Contains;
using dialogue::IsDataLine;

// Sent when the start fails; the converter's menu names Ctrl.D as its return to the menu.
constexpr char kCtrlD = 0x04;

// The LX560 lines after which its menu is complete.
constexpr std::array<std::string_view, 5> kConverterMenuEnds = {
    "Strike any key to get menu",
    "Return to menu at any time     <Ctrl.D>",
    "Close communication with instr.   <$>",
    "Hang up                            <E>",
    "Exit                               <E>",
};
constexpr std::string_view kStrikeAnyKeyLine = "Strike any key to get menu";
constexpr std::string_view kConverterExit = "Exit                               <E>";
constexpr std::string_view kCountdownLine = "If no command, measurement will start in 10 sec.";

// Used for case-insensitive comparisons of instrument lines.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Keeps a flag set for the life of a scope and restores it afterwards.
class CallScope {
  public:
    // Routines nest (ReadStation calls StartInstrument, which calls WakeByI). Restoring the
    // earlier state keeps an inner routine from turning collection off for the outer one.
    explicit CallScope(InstrumentDialogue& d) : d_(d), was_(d.CallActive()) {
        d_.SetCallActive(true);
    }
    ~CallScope() { d_.SetCallActive(was_); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

  private:
    InstrumentDialogue& d_;
    bool was_;
};

}  // namespace

// --- the call's line queue -----------------------------------------------------

void InstrumentDialogue::SetCallActive(bool on) {
    // A half-collected line is dropped only when collecting starts anew; the queue itself is kept.
    if (on && !callActive_)
        callLine_.clear();
    callActive_ = on;
}

void InstrumentDialogue::CollectForCall(char c) {
    if (c == '\r') {
        // Empty lines, such as CR CR or CR LF, are never queued. Past 10000 lines the oldest is
        // dropped, and characters beyond kMaxLineLength are silently lost.
        if (!callLine_.empty()) {
            queue_.push_back(std::move(callLine_));
            if (queue_.size() > kMaxQueuedLines)
                queue_.pop_front();
        }
        callLine_.clear();
    } else if (c == '\b') {
        if (!callLine_.empty())
            callLine_.pop_back();
    } else if (c != '\n' && callLine_.size() < kMaxLineLength) {
        callLine_ += c;
    }
}

bool InstrumentDialogue::ReadQueuedLine(Millis timeout, std::string& line) {
    if (!WaitFor([this] { return !queue_.empty(); }, timeout)) {
        // The timed-out flag is set only on a real timeout, not on abort, and it stays set until
        // cleared.
        if (!Aborted())
            callTimedOut_ = true;
        return false;
    }
    line = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

bool InstrumentDialogue::ReadPhaseLine(Millis timeout, Millis phaseEnd, std::string& line) {
    const Millis left = phaseEnd - waiter_.Now();
    // This sets the flag even when aborted. For example, with 500 ms left in the phase and a
    // timeout of 2000, the read waits 500 ms.
    if (left <= 0) {
        callTimedOut_ = true;
        return false;
    }
    return ReadQueuedLine(std::min(timeout, left), line);
}

bool InstrumentDialogue::ReadLinesUntil(Millis timeout,
                                        const std::function<bool(const std::string&)>& stop) {
    const Millis phaseEnd = waiter_.Now() + kPhaseLimit;
    std::string line;
    while (ReadPhaseLine(timeout, phaseEnd, line))
        if (stop(line))
            return true;
    return false;
}

// --- the call routines -----------------------------------------------------------

StationResult InstrumentDialogue::StartInstrument() {
    CallScope call(*this);
    Log("StartInstrument");
    // Clearing here stops a previous call's timeout from failing this start.
    callTimedOut_ = false;
    const bool network = comm_.UseIP();
    std::string command = "VG";
    std::string last;
    Send("$");

    if (!network) {
        const Millis phaseEnd = waiter_.Now() + kPhaseLimit;
        bool menuSeen = false;
        std::string line;
        for (;;) {
            // The first lines get 10 s each. Once "Menu:" has appeared, they get 2 s (5 s over
            // Iridium), and a timeout then ends the read normally.
            const Millis wait = !menuSeen ? 10000 : (Iridium ? 5000 : 2000);
            if (!ReadPhaseLine(wait, phaseEnd, line))
                break;
            last = line;
            if (Contains(line, "Menu:"))
                menuSeen = true;
            if (Contains(line, "Open communication with instr"))
                command = "C";
            if (Contains(line, "Change: Y/N")) {
                Send("N");
            } else if (IsDataLine(line)) {
                // The instrument is logging.
                StopInstrument();
                // StopInstrument's reads may have timed out and set the flag, so it is cleared
                // before "$" restarts the menu read. The continue skips the menu-end test for this
                // line.
                callTimedOut_ = false;
                Send("$");
                continue;
            }
            if (std::find(kConverterMenuEnds.begin(), kConverterMenuEnds.end(), line) !=
                kConverterMenuEnds.end())
                break;
        }
        Status("Converter menu detected");
    }
    // Failure needs a timeout while the command is still "VG", meaning no "Open communication"
    // line was seen.
    if (callTimedOut_ && command == "VG") {
        Send(std::string_view(&kCtrlD, 1));
        return StationResult::Failed;
    }
    if (Aborted())
        return StationResult::Failed;

    // Old lines are dropped so that only the answer to the command is read.
    ClearLineQueue();
    // After "Strike any key to get menu" no command is sent; the code below then sends a space.
    if (last != kStrikeAnyKeyLine) {
        for (const char c : command) {
            Send(std::string_view(&c, 1));
            Pause(100);
        }
        const Millis end = waiter_.Now() + 30000;
        bool channelQuestion = false;
        std::string line;
        while (waiter_.Now() < end && !Aborted()) {
            // Each read waits at most 5 s, within a 30 s window. A channel question is answered
            // with "A" either at a read timeout after it or at the converter's Exit line.
            if (!ReadQueuedLine(std::min<Millis>(5000, end - waiter_.Now()), line)) {
                if (channelQuestion && !Aborted()) {
                    channelQuestion = false;
                    Send("A");
                    continue;
                }
                break;
            }
            last = line;
            if (line == "Instrument not connected")
                return StationResult::NoInstrument;
            if (Contains(line, "Communicate with channel")) {
                channelQuestion = true;
                continue;
            }
            if (channelQuestion && line == kConverterExit) {
                channelQuestion = false;
                Send("A");
                continue;
            }
            if (Upper(line) == "WAIT" || line == "Hold <I> to stop/start instrument" ||
                Contains(Lower(line), "hold <i> to") || line == kStrikeAnyKeyLine)
                break;
        }
    }
    if (Aborted())
        return StationResult::Failed;

    // Over a network link, or after a "hold <i> to" line, the routine waits for quiet and then
    // wakes the instrument with "I".
    if (network || Contains(Lower(last), "hold <i> to")) {
        WaitSilence(1000);
        Status("Waking Instrument");
        return WakeByI() ? StationResult::Ok : StationResult::Failed;
    }
    if (Upper(last) != "WAIT") {
        Status("Wait for Instrument menu");
        Send(" ");
        std::size_t chars = 0;
        // This accepts a line containing "Me", or more than 100 characters of lines in total. For
        // example, three 40-character lines make 120 and end the wait.
        const bool answered = ReadLinesUntil(5000, [&](const std::string& l) {
            chars += l.size();
            return Contains(l, "Me") || chars > 100;
        });
        return answered ? StationResult::Ok : StationResult::Failed;
    }
    Status("Wait detected");
    // A line may take up to 25 s, within the 120 s phase, before the routine falls back to waking.
    if (ReadLinesUntil(25000, [](const std::string& l) { return Contains(l, "Menu"); }))
        return StationResult::Ok;
    if (Aborted())
        return StationResult::Failed;
    return WakeByI() ? StationResult::Ok : StationResult::Failed;
}

bool InstrumentDialogue::WakeByI() {
    CallScope call(*this);
    ClearLineQueue();
    bool answered = false;
    for (int unanswered = 0; !Aborted();) {
        Send("I");
        if (WaitFor([this] { return !queue_.empty(); }, 100)) {
            answered = true;
            break;
        }
        // "I" goes out every 100 ms until the first queued line. After 101 unanswered sends (about
        // 10 s) or an abort, the wake fails.
        if (++unanswered >= 101)
            break;
    }
    if (!answered)
        return false;
    bool menu = false;
    // `menu` reflects only the line that ended the read. After the countdown line or a timeout,
    // "S" is sent and each line may take 15 s to bring "Menu".
    ReadLinesUntil(Iridium ? 5000 : 3000, [&](const std::string& l) {
        if (Contains(l, "Change: Y/N"))
            Send("N");
        menu = Contains(l, "Menu");
        return menu || l == kCountdownLine;
    });
    if (menu)
        return true;
    if (Aborted())
        return false;
    Send("S");
    return ReadLinesUntil(15000, [](const std::string& l) { return Contains(l, "Menu"); });
}

bool InstrumentDialogue::LineUp() {
    return comm_.CTS() || (Hooks.CarrierUp && Hooks.CarrierUp());
}

bool InstrumentDialogue::WaitPassive() {
    return ReadLinesUntil(5000, [](const std::string& l) {
        return l == "Start instrument to continue" || Contains(l, "- passive");
    });
}

void InstrumentDialogue::StopInstrument() {
    CallScope call(*this);
    const Millis phaseEnd = waiter_.Now() + kPhaseLimit;
    bool menuSeen = false;
    Millis wait = 10000;
    std::string line;
    // The first read waits 10 s and later ones 2 s (5 s over Iridium). Before the menu, a data
    // line or a line starting "date" in any case gets "IGIGIG".
    while (ReadPhaseLine(wait, phaseEnd, line)) {
        wait = Iridium ? 5000 : 2000;
        if (Contains(line, "Menu:"))
            menuSeen = true;
        else if (!menuSeen && (IsDataLine(line) || Lower(line).rfind("date", 0) == 0))
            Send("IGIGIG");  // stops a dump or the logging
        if (Contains(line, "Exit (passive)"))
            break;
    }
    if (Aborted())
        return;
    Status("Stopping instrument");
    // H, then G, then H again, stopping as soon as a passive line confirms.
    Send("H");
    if (WaitPassive() || Aborted())
        return;
    Send("G");
    if (WaitPassive() || Aborted())
        return;
    Send("H");
    WaitPassive();
}

StationResult InstrumentDialogue::ReadStation(const std::string& fileName) {
    CallScope call(*this);
    Status("LesInstrument");
    Pause(1000);
    const bool network = comm_.UseIP();
    StationResult result = StartInstrument();
    // Up to six starts in total, retried only on Failed; NoInstrument ends the retries at once.
    for (int retry = 0; result == StationResult::Failed && retry < 5 && !Aborted(); ++retry)
        result = StartInstrument();
    Status("Wait for Instrument menu to complete");
    if (result == StationResult::Ok) {
        // The rest of the menu is awaited, and the outcome of that wait is ignored.
        ReadLinesUntil(5000, [](const std::string& l) { return Contains(l, "Exit (passive)"); });
        Status("Menu complete");
        ClearLineQueue();
        const DownloadResult d =
            Hooks.RunDownload ? Hooks.RunDownload(fileName) : DownloadResult::Failed;
        result = d == DownloadResult::NoData ? StationResult::InstrumentEmpty
                 : d == DownloadResult::Ok   ? StationResult::Ok
                                             : StationResult::Failed;
        Status("Download finished");
        if (network || LineUp()) {
            const Millis phaseEnd = waiter_.Now() + kPhaseLimit;
            Millis wait = 10000;
            std::string line;
            while (ReadPhaseLine(wait, phaseEnd, line) && !Contains(line, "Exit (passive)"))
                wait = Iridium ? 5000 : 2000;
            WaitSilence(1000);
            Status("Menu complete");
            StopInstrument();
        }
        // Files are deleted for every result but Ok, InstrumentEmpty included.
        if (result != StationResult::Ok && Hooks.DeleteDownloadedFiles)
            Hooks.DeleteDownloadedFiles();
    }
    if (LineUp() && !network) {
        Status("Stopping converter");
        Send("$");
        Pause(100);
        // On a serial line that is still up, the converter gets "$", then "1" after an Ok read or
        // "0" otherwise, then "H" once it has been quiet for 5 s.
        Send(result == StationResult::Ok ? "1" : "0");
        WaitSilence(5000);
        Send("H");
    }
    return result;
}

}  // namespace vx
