#include "Dialogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <stdexcept>

namespace vx {

namespace dialogue {

std::string Trim(std::string_view s) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::optional<long> NumberAt2To5(std::string_view text) {
    if (text.size() < 2)
        return std::nullopt;
    const std::string_view s = text.substr(1, 4);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i == s.size())
        return std::nullopt;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

bool IsDataLine(std::string_view line) {
    if (line.empty() || line[0] != 'N')
        return false;
    const std::optional<long> n = NumberAt2To5(line);
    return n && *n >= 0;
}

}  // namespace dialogue

namespace {

using dialogue::Contains;
using dialogue::IsDataLine;
using dialogue::NumberAt2To5;

constexpr char kCtrlD = 0x04;
constexpr char kEsc = 0x1B;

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

constexpr std::array<std::string_view, 5> kModemFailures = {
    "ERROR", "BUSY", "NO ANSWER", "NO DIAL TONE", "NO CARRIER",
};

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

InstrumentDialogue::InstrumentDialogue(InstrumentPort& instComm, Waiter& waiter, const Clock& clock,
                                       Trace* trace)
    : comm_(instComm), waiter_(waiter), clock_(clock), trace_(trace) {
    lastCharMs_ = waiter_.Now();
}

InstrumentDialogue::~InstrumentDialogue() {
    StopPump();
}

void InstrumentDialogue::SetFastPC(bool fast) {
    terminalCap_ = fast ? kTerminalLinesFast : kTerminalLines;
    while (terminal_.size() > terminalCap_)
        terminal_.pop_front();
}

// --- small helpers -----------------------------------------------------------

void InstrumentDialogue::Log(std::string_view text) {
    if (trace_)
        trace_->Line(text);
}

void InstrumentDialogue::Status(std::string_view text) {
    if (Hooks.Status)
        Hooks.Status(text);
}

void InstrumentDialogue::Message(std::string_view text) {
    Log(text);
    if (prompter_)
        prompter_->Warning(text);
}

bool InstrumentDialogue::Send(std::string_view text) {
    return comm_.Write(text);
}

bool InstrumentDialogue::WaitFor(const std::function<bool()>& done, Millis timeout) {
    bool result = false;
    waiter_.WaitFor(
        [&] {
            result = done();
            return result || Aborted();
        },
        timeout);
    return result;
}

void InstrumentDialogue::Pause(Millis ms) {
    waiter_.WaitFor([this] { return Aborted(); }, ms);
}

void InstrumentDialogue::WaitSilence(Millis ms) {
    waiter_.WaitFor([&] { return Aborted() || waiter_.Now() - lastCharMs_ >= ms; },
                    std::max(ms, kSilenceLimit));
}

// --- the pump ----------------------------------------------------------------

void InstrumentDialogue::StartPump() {
    if (pumpTicker_ == 0)
        pumpTicker_ = waiter_.AddTicker(kPumpPeriod, [this] { ReceivePump(); });
}

void InstrumentDialogue::StopPump() {
    if (pumpTicker_ != 0)
        waiter_.RemoveTicker(pumpTicker_);
    pumpTicker_ = 0;
}

void InstrumentDialogue::ReceivePump() {
    if (inPump_)
        return;
    inPump_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inPump_};

    // Lamps, and a port that dropped comes back while it may.
    UpdateInstLamp();
    if (instLamp_ == Lamp::Red && comm_.AutoReopen())
        comm_.Open();
    if (aux_) {
        if (aux_->IsOpen()) {
            auxLamp_ = Lamp::Green;
        } else {
            auxLamp_ = Lamp::Red;
            if (aux_->Port() != 0 && aux_->AutoReopen())
                aux_->Open();
        }
    }

    if (Hooks.PumpTasks)
        Hooks.PumpTasks();

    SendPasted();

    if (download_ && download_->Busy())
        return;
    std::string text;
    std::size_t taken = 0;
    while (taken < kMaxReadPerTick && comm_.Read(text)) {
        taken += text.size();
        Received(text);
    }
}

void InstrumentDialogue::UpdateInstLamp() {
    if (comm_.IsOpen())
        instLamp_ = Lamp::Green;
    else if (comm_.Connecting())
        instLamp_ = Lamp::Yellow;
    else
        instLamp_ = Lamp::Red;
}

void InstrumentDialogue::OpenForTyping() {
    // Whatever the kind of link: the user expects the key to reach the
    // instrument, not to have to start a download first. (Pasted text waits
    // in its queue for a closed serial port; a key opens it.)
    if (!comm_.IsOpen() && !comm_.Connecting())
        comm_.Open();
    UpdateInstLamp();
}

void InstrumentDialogue::SendPasted() {
    if (paste_.empty())
        return;
    if (comm_.UseIP() && !comm_.IsOpen() && !comm_.Connecting())
        comm_.Open();
    if (!comm_.IsOpen())
        return;
    for (std::size_t n = 0; n < kPastePerTick && !paste_.empty(); ++n) {
        const char c = paste_.front();
        paste_.pop_front();
        comm_.Write(std::string_view(&c, 1));
        if (c == '\r')
            break;
    }
}

void InstrumentDialogue::Received(std::string_view text) {
    if (text.empty())
        return;
    lastCharMs_ = waiter_.Now();
    if (Hooks.Text)
        Hooks.Text(text);
    // With no download, or a live one, the terminal shows the characters.
    const bool show = !download_ || download_->Live();
    std::string printed;
    for (const char c : text) {
        if (c == '\b') {
            if (!acc_.empty() && !accCut_)
                acc_.pop_back();
        } else if (c == '\r') {
            EndAccumulatedLine();
        } else if (c != '\n') {
            if (acc_.size() < kMaxLineLength) {
                acc_ += c;
            } else if (!accCut_) {
                accCut_ = true;
                Log("Receive: line longer than " + std::to_string(kMaxLineLength) +
                    " characters cut; the rest up to its CR is dropped");
            }
        }
        if (callActive_)
            CollectForCall(c);
        if (!show)
            continue;
        std::string& current = terminal_.back();
        if (c == '\r') {
            CompleteTerminalLine();
            if (PrinterEcho)
                printed += "\r\n          ";
        } else if (c == '\b') {
            if (!current.empty())
                current.pop_back();
        } else if (static_cast<unsigned char>(c) >= 32) {
            if (current.size() < kMaxLineLength)
                current += c;
            if (PrinterEcho)
                printed += c;
        }
    }
    if (download_)
        download_->Chars(text);
    if (!printed.empty() && Hooks.Printer)
        Hooks.Printer(printed);
}

void InstrumentDialogue::EndAccumulatedLine() {
    lastLineTime_ = clock_.Now();
    lastLineAt_ = waiter_.Now();
    anyLine_ = true;
    lines_ = lines_ == std::numeric_limits<std::int32_t>::max() ? 0 : lines_ + 1;
    terminal_.back() = comm_.UseHTTP() ? StripTags(acc_) : acc_;
    acc_.clear();
    accCut_ = false;
}

void InstrumentDialogue::CompleteTerminalLine() {
    if (!(download_ && download_->Silent())) {
        const std::string line = terminal_.back();
        HandleLine(line);
        if (Hooks.CalculatedLine)
            if (const std::optional<std::string> extra = Hooks.CalculatedLine(line))
                PushTerminal("       " + *extra);
    }
    PushTerminal(std::string());
}

void InstrumentDialogue::HandleLine(const std::string& line) {
    if (line == "OK") {
        modem_.Ok = true;
    } else if (std::find(kModemFailures.begin(), kModemFailures.end(), line) !=
               kModemFailures.end()) {
        modem_.Failed = true;
        if (Hooks.ModemFailure)
            Hooks.ModemFailure();
    } else if (line.compare(0, 7, "CONNECT") == 0) {
        modem_.Connected = true;
    }
    if (Hooks.Line)
        Hooks.Line(line);
}

void InstrumentDialogue::PushTerminal(std::string line) {
    terminal_.push_back(std::move(line));
    while (terminal_.size() > terminalCap_)
        terminal_.pop_front();
}

void InstrumentDialogue::AddLine(std::string_view text) {
    // Goes in before the line being received.
    terminal_.insert(terminal_.end() - 1, std::string(text));
    while (terminal_.size() > terminalCap_)
        terminal_.pop_front();
}

std::string InstrumentDialogue::LastLines(int n) const {
    const std::size_t count = std::min<std::size_t>(n > 0 ? n : 0, terminal_.size());
    std::string out;
    const std::size_t first = terminal_.size() - count;
    for (std::size_t i = first; i < terminal_.size(); ++i) {
        if (i != first)
            out += "\r\n";
        out += terminal_[i];
    }
    return dialogue::Trim(out);
}

// --- the call's line queue -----------------------------------------------------

void InstrumentDialogue::SetCallActive(bool on) {
    if (on && !callActive_)
        callLine_.clear();
    callActive_ = on;
}

void InstrumentDialogue::CollectForCall(char c) {
    if (c == '\r') {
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

// --- keyboard and paste ----------------------------------------------------------

void InstrumentDialogue::KeyTyped(char key) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (Hooks.Key)
        Hooks.Key(u);
    OpenForTyping();
    if (comm_.UseHTTP() && u == '\r') {
        comm_.HttpGet(Contains(typed_, ".HTM") ? typed_ : std::string());
        typed_.clear();
        return;
    }
    comm_.Write(std::string_view(&u, 1));
    if (u == '\r')
        typed_.clear();
    else if (typed_.size() < kMaxLineLength)
        typed_ += u;
}

void InstrumentDialogue::Paste(std::string_view text) {
    paste_.insert(paste_.end(), text.begin(), text.end());
}

// --- waiting for the instrument --------------------------------------------------

InstrumentDialogue::WaitResult InstrumentDialogue::WaitLine(Millis timeout) {
    lines_ = 0;
    WaitFor([this] { return lines_ > 0; }, timeout);
    return {lines_ == 0, LastLines(2)};
}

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
    int& attempts = wakeAttempts_;
    bool aborted = false;
    if (anyLine_ && waiter_.Now() - lastLineAt_ < 15000 && Contains(last, "If no command,")) {
        Log("Ikke send IIII dersom InstrumentStartMenuEnd allerede er mottatt");
    } else {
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
    Send("S");
    const Millis end = waiter_.Now() + 15000;
    bool waitForMenu = false;
    while (waiter_.Now() < end && !Aborted()) {
        const WaitResult w = WaitLine(std::min<Millis>(3000, end - waiter_.Now()));
        const std::string lines = w.TimedOut ? LastLines(3) : w.Lines;
        Log("WaitForMenu: " + lines);
        if (Contains(lines, "Wait 10sec for instrument menu"))
            waitForMenu = true;
        const bool pressM = Contains(lines, "Press <M> for");
        const bool sensor = !pressM && Contains(lines, "Wait 10sec for sensor");
        if (pressM || sensor) {
            Log(pressM ? "Press <M> for detected" : "Wait 10sec for sensor detected");
            Pause(200);
            if (mode == WakeMode::StartMeasuring) {
                Send("I");
                return true;
            }
            Send("M");
            continue;
        }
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

// --- the call routines -----------------------------------------------------------

StationResult InstrumentDialogue::StartInstrument() {
    CallScope call(*this);
    Log("StartInstrument");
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
    if (callTimedOut_ && command == "VG") {
        Send(std::string_view(&kCtrlD, 1));
        return StationResult::Failed;
    }
    if (Aborted())
        return StationResult::Failed;

    ClearLineQueue();
    if (last != kStrikeAnyKeyLine) {
        for (const char c : command) {
            Send(std::string_view(&c, 1));
            Pause(100);
        }
        const Millis end = waiter_.Now() + 30000;
        bool channelQuestion = false;
        std::string line;
        while (waiter_.Now() < end && !Aborted()) {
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

    if (network || Contains(Lower(last), "hold <i> to")) {
        WaitSilence(1000);
        Status("Waking Instrument");
        return WakeByI() ? StationResult::Ok : StationResult::Failed;
    }
    if (Upper(last) != "WAIT") {
        Status("Wait for Instrument menu");
        Send(" ");
        std::size_t chars = 0;
        const bool answered = ReadLinesUntil(5000, [&](const std::string& l) {
            chars += l.size();
            return Contains(l, "Me") || chars > 100;
        });
        return answered ? StationResult::Ok : StationResult::Failed;
    }
    Status("Wait detected");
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
        if (++unanswered >= 101)
            break;
    }
    if (!answered)
        return false;
    bool menu = false;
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
    for (int retry = 0; result == StationResult::Failed && retry < 5 && !Aborted(); ++retry)
        result = StartInstrument();
    Status("Wait for Instrument menu to complete");
    if (result == StationResult::Ok) {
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
        if (result != StationResult::Ok && Hooks.DeleteDownloadedFiles)
            Hooks.DeleteDownloadedFiles();
    }
    if (LineUp() && !network) {
        Status("Stopping converter");
        Send("$");
        Pause(100);
        Send(result == StationResult::Ok ? "1" : "0");
        WaitSilence(5000);
        Send("H");
    }
    return result;
}

}  // namespace vx
