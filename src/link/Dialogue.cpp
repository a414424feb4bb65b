// The dialogue's receive side and terminal: the pump that reads the port
// and turns its bytes into terminal lines, the modem result lines seen
// there, and the keys and pasted text that go out.
#include "Dialogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace vx {

namespace dialogue {

// Every byte at or below the space counts as blank, control characters included. The unsigned cast
// keeps bytes above 127 from counting as blank, so "\t OK \r" becomes "OK".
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

// Only indices 1 to 4 are read, fewer if the text is shorter. For example, "N  12" gives 12, while
// "N12a" and "N 1 2" give nothing because no character may follow the digits.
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
    // A field that is all blanks, or holds only a sign, has no digits and does not read.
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

// "N0001,..." is a data line, "N-003" reads as -3 and is not, and "Menu:" fails on its first
// character.
bool IsDataLine(std::string_view line) {
    if (line.empty() || line[0] != 'N')
        return false;
    const std::optional<long> n = NumberAt2To5(line);
    return n && *n >= 0;
}

}  // namespace dialogue

namespace {

using dialogue::Contains;

constexpr std::array<std::string_view, 5> kModemFailures = {
    "ERROR", "BUSY", "NO ANSWER", "NO DIAL TONE", "NO CARRIER",
};

}  // namespace

InstrumentDialogue::InstrumentDialogue(InstrumentPort& instComm, Waiter& waiter, const Clock& clock,
                                       Trace* trace)
    : comm_(instComm), waiter_(waiter), clock_(clock), trace_(trace) {
    // Starting the silence clock at construction lets WaitSilence measure from here before any
    // byte arrives.
    lastCharMs_ = waiter_.Now();
}

InstrumentDialogue::~InstrumentDialogue() {
    // Removing the ticker matters because its lambda captures this, and the waiter must not call
    // into a destroyed dialogue.
    StopPump();
}

void InstrumentDialogue::SetFastPC(bool fast) {
    terminalCap_ = fast ? kTerminalLinesFast : kTerminalLines;
    // Shrinking drops the oldest lines at once; the entry still being received is last, so it
    // stays.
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

// The waiter also stops on abort, but `result` keeps only the last answer of `done`. An abort or
// timeout before `done` holds therefore gives false.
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
    // A port that keeps talking ends the wait at max(ms, 30000). For example, ms 1000 with a byte
    // every 500 ms returns after 30 s.
    waiter_.WaitFor([&] { return Aborted() || waiter_.Now() - lastCharMs_ >= ms; },
                    std::max(ms, kSilenceLimit));
}

// --- the pump ----------------------------------------------------------------

void InstrumentDialogue::StartPump() {
    // Ticker id 0 means no ticker, so a second StartPump does not register the pump twice.
    if (pumpTicker_ == 0)
        pumpTicker_ = waiter_.AddTicker(kPumpPeriod, [this] { ReceivePump(); });
}

void InstrumentDialogue::StopPump() {
    if (pumpTicker_ != 0)
        waiter_.RemoveTicker(pumpTicker_);
    pumpTicker_ = 0;
}

void InstrumentDialogue::ReceivePump() {
    // A hook or a wait inside this tick can run the waiter's tickers again. Re-entry returns at
    // once, and Leave clears the flag on every exit path, including the early return for a busy
    // download.
    if (inPump_)
        return;
    inPump_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inPump_};

    // Lamps, and a port that dropped comes back while it may.
    UpdateInstLamp();
    // Only a red port is reopened; a yellow one that is still connecting is left alone.
    if (instLamp_ == Lamp::Red && comm_.AutoReopen())
        comm_.Open();
    if (aux_) {
        if (aux_->IsOpen()) {
            auxLamp_ = Lamp::Green;
        } else {
            auxLamp_ = Lamp::Red;
            // An auxiliary port whose Port() is 0 is never reopened.
            if (aux_->Port() != 0 && aux_->AutoReopen())
                aux_->Open();
        }
    }

    if (Hooks.PumpTasks)
        Hooks.PumpTasks();

    // Pasted text goes out before reading, even while a busy download holds reception.
    SendPasted();

    if (download_ && download_->Busy())
        return;
    std::string text;
    std::size_t taken = 0;
    // The limit is checked before each read, so the last read of a tick can overshoot it by one
    // chunk.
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
    // A closed network link is opened for pasted text, while a closed serial port waits until a
    // typed key opens it.
    if (comm_.UseIP() && !comm_.IsOpen() && !comm_.Connecting())
        comm_.Open();
    if (!comm_.IsOpen())
        return;
    for (std::size_t n = 0; n < kPastePerTick && !paste_.empty(); ++n) {
        const char c = paste_.front();
        paste_.pop_front();
        comm_.Write(std::string_view(&c, 1));
        // At most one pasted line leaves per tick. "AB\rCD\r" sends "AB\r" on this tick and "CD\r"
        // on the next.
        if (c == '\r')
            break;
    }
}

// Each byte feeds three builders: acc_ for the counters and the final line text, terminal_.back()
// for the display, and the call's line. At a CR, acc_ is written into terminal_.back() before
// CompleteTerminalLine hands that line on.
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
            // Once a line is cut, backspaces are ignored; the characters they meant to erase were
            // already dropped.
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
        // terminal_ starts with one entry and only grows or is trimmed to at least 100, so back()
        // always exists.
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
    // The counter wraps to 0 at the int32 maximum instead of overflowing.
    lines_ = lines_ == std::numeric_limits<std::int32_t>::max() ? 0 : lines_ + 1;
    // The displayed echo is replaced by the accumulated text, so the terminal shows the cut or
    // backspaced version. In HTTP mode, tags are stripped.
    terminal_.back() = comm_.UseHTTP() ? StripTags(acc_) : acc_;
    acc_.clear();
    accCut_ = false;
}

void InstrumentDialogue::CompleteTerminalLine() {
    if (!(download_ && download_->Silent())) {
        // The line is copied first because the hooks may push onto terminal_. The extra calculated
        // line goes in before the new empty entry, so the entry being received stays last.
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
    // An n of zero or less gives an empty string. The count includes the partial last line, so
    // {"A","B",""} with n 2 joins to "B\r\n", which trims to "B".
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

// --- keyboard and paste ----------------------------------------------------------

void InstrumentDialogue::KeyTyped(char key) {
    // The key is upper-cased before the hook, the port and typed_ see it. Since typed_ holds only
    // capitals, the case-sensitive ".HTM" test below also matches a typed ".htm".
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (Hooks.Key)
        Hooks.Key(u);
    OpenForTyping();
    if (comm_.UseHTTP() && u == '\r') {
        // Enter is not written to the port. It requests the typed text if that contains ".HTM", or
        // an empty request otherwise.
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
    // The paste queue has no size limit.
    paste_.insert(paste_.end(), text.begin(), text.end());
}

}  // namespace vx
