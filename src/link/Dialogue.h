// The program's side of the conversation with an instrument (and an LX560
// communication unit in front of it): the receive pump that turns the bytes
// of the instrument port into terminal lines and hands them on, the wake
// sequence, the recognition of prompts by fixed strings, and the command
// letters with their time limits and retries.
//
// Every wait goes through the Waiter, and the pump itself runs as a Waiter
// ticker every 100 ms, so it keeps receiving while a routine waits; in the
// tests the time limits below are exact in virtual time. Qt-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "InstrumentPort.h"
#include "Waiter.h"
#include "data/Interfaces.h"

namespace vx {

// What a station call ends with.
enum class StationResult : int {
    Ok = 1,
    Failed = 2,
    Active = 3,  // a call is under way (the call list's own state)
    NoInstrument = 4,
    InstrumentEmpty = 5
};

enum class WakeMode : int {
    StartMeasuring = 0,  // answer "Press <M> for" / "Wait 10sec for sensor" with "I"
    StayInMenu = 1       // answer them with "M"
};

// The colour of a port lamp.
enum class Lamp { Red, Yellow, Green };

// Result lines of a modem seen on the terminal.
struct ModemResultFlags {
    bool Ok = false;         // "OK"
    bool Failed = false;     // "ERROR", "BUSY", "NO ANSWER", "NO DIAL TONE", "NO CARRIER"
    bool Connected = false;  // a line beginning "CONNECT"
};

// How a download ended, as the dialogue needs to know it.
enum class DownloadResult { Ok, NoData, Aborted, Failed };

// A download in progress owns the character stream.
class CharacterSink {
  public:
    virtual ~CharacterSink() = default;
    // Every character received, CR and LF included.
    virtual void Chars(std::string_view text) = 0;
    // True while it cannot take characters: reception waits (the bytes stay in the port).
    virtual bool Busy() const { return false; }
    // Live mode: the terminal goes on showing the characters.
    virtual bool Live() const { return false; }
    // A silent download: completed terminal lines are not handed on.
    virtual bool Silent() const { return false; }
};

// Where the layers above plug in. Every hook is optional.
struct DialogueHooks {
    // Every text read from the port, before it is split (text capture, Iridium flow control).
    std::function<void(std::string_view)> Text;
    // Each completed terminal line (Iridium tracker, sonar output, call receiver).
    std::function<void(const std::string&)> Line;
    // Values derived from a completed line, shown as an extra terminal line
    // indented by 7 spaces ("Display calculated values").
    std::function<std::optional<std::string>(const std::string&)> CalculatedLine;
    // A modem failure line was seen (ends an Iridium connection).
    std::function<void()> ModemFailure;
    // The modem tasks of each pump tick (Iridium resume, incoming-call time-outs, GPS input).
    std::function<void()> PumpTasks;
    // Each key typed in the terminal, upper-cased (Iridium tracker).
    std::function<void(char)> Key;
    // Printer echo: printable characters, and a new line with 10 spaces at each CR.
    std::function<void(std::string_view)> Printer;
    // Status texts ("Waking Instrument", "Menu complete", ...).
    std::function<void(std::string_view)> Status;
    // Brings the instrument window to the front.
    std::function<void()> ShowTerminal;
    // Runs the memory download without dialogs, into `fileName` (empty: memory only).
    std::function<DownloadResult(const std::string& fileName)> RunDownload;
    // Deletes the files the last download wrote (the measurement file and its oxygen companion).
    std::function<void()> DeleteDownloadedFiles;
    // A modem connection is up although the line reports no CTS (a
    // pseudo-terminal or a USB modem without modem lines): the call routines
    // then treat it as a line whose CTS is on.
    std::function<bool()> CarrierUp;
};

class InstrumentDialogue {
  public:
    static constexpr Millis kPumpPeriod = 100;
    static constexpr std::size_t kTerminalLines = 100;      // the normal terminal window
    static constexpr std::size_t kTerminalLinesFast = 900;  // the plain memo (FastPC)
    // A line longer than this is cut; the rest up to its CR is dropped.
    static constexpr std::size_t kMaxLineLength = 65536;
    // One tick reads at most this much; the rest waits in the port for the next tick.
    static constexpr std::size_t kMaxReadPerTick = std::size_t{4} << 20;
    // Complete lines the call list has not taken yet; the oldest go first.
    static constexpr std::size_t kMaxQueuedLines = 10000;
    // A paste tick sends at most this many characters.
    static constexpr std::size_t kPastePerTick = 10;
    // Waits for silence end here at the latest, whatever keeps talking.
    static constexpr Millis kSilenceLimit = 30000;
    // A phase of a call routine that reads lines until a certain one comes
    // ends here at the latest, however busy the line is.
    static constexpr Millis kPhaseLimit = 120000;
    // A wake waits this long for a TCP connection to be made.
    static constexpr Millis kConnectWait = 5000;

    InstrumentDialogue(InstrumentPort& instComm, Waiter& waiter, const Clock& clock,
                       Trace* trace = nullptr);
    ~InstrumentDialogue();
    InstrumentDialogue(const InstrumentDialogue&) = delete;
    InstrumentDialogue& operator=(const InstrumentDialogue&) = delete;

    // --- settings ------------------------------------------------------------
    // The auxiliary port (sonar output, GPS input) whose lamp and reopening
    // the pump looks after; nullptr: none.
    void SetAuxComm(InstrumentPort* aux) { aux_ = aux; }
    // The plain memo keeps 900 lines instead of 100.
    void SetFastPC(bool fast);
    void SetPrompter(Prompter* prompter) { prompter_ = prompter; }
    // Modem link over Iridium: the call routines wait longer between lines.
    bool Iridium = false;
    bool PrinterEcho = false;
    DialogueHooks Hooks;

    // --- the receive pump ----------------------------------------------------
    // Registers the pump as a ticker of the waiter (every 100 ms).
    void StartPump();
    void StopPump();
    bool PumpRunning() const { return pumpTicker_ != 0; }
    // One tick; never re-entered.
    void ReceivePump();
    // A download takes the character stream (nullptr: none active).
    void SetDownload(CharacterSink* sink) { download_ = sink; }
    CharacterSink* Download() const { return download_; }

    Lamp InstLamp() const { return instLamp_; }
    Lamp AuxLamp() const { return auxLamp_; }
    // When the last character came (the waiter's time; its construction
    // before the first).
    Millis LastCharAt() const { return lastCharMs_; }

    // --- the terminal --------------------------------------------------------
    // Oldest first; the last entry is the line being received.
    const std::deque<std::string>& Terminal() const { return terminal_; }
    // A line written by the program itself (a status message).
    void AddLine(std::string_view text);
    // The last n terminal lines joined by CR LF, trimmed of surrounding blanks.
    std::string LastLines(int n) const;
    // The terminal's last entry as it stands (the line being received).
    const std::string& LastLine() const { return terminal_.back(); }

    // Complete lines received since the counter was last reset; wraps to 0
    // after the largest value.
    std::int32_t ReceivedLines() const { return lines_; }
    void SetReceivedLines(std::int32_t n) { lines_ = n; }
    // The local time of the last complete line (0 before the first).
    TDateTime LastLineTime() const { return lastLineTime_; }
    // The same moment on the waiter's monotonic time (the ages are measured on it).
    Millis LastLineAt() const { return lastLineAt_; }

    ModemResultFlags& ModemFlags() { return modem_; }

    // --- waiting and the instrument ------------------------------------------
    struct WaitResult {
        bool TimedOut = true;
        std::string Lines;  // last lines (2)
    };
    // Resets the counter and waits for a line, at most `timeout`.
    WaitResult WaitLine(Millis timeout);
    // Sends `text` 200 ms from now and waits at most 2 s for a line after
    // which the last line (or the last lines (2)) is `expected`; an empty
    // `expected` takes any line.
    bool SendAndWait(std::string_view text, std::string_view expected);
    // Wakes the instrument with "I" (at most maxAttempts + 1 times) and
    // brings it to its menu or its measurement.
    bool Wake(int maxAttempts, WakeMode mode);
    // A wake is under way; how many "I" it has sent of at most
    // WakeMaxAttempts() + 1 (the counts stay after it ends).
    bool Waking() const { return waking_; }
    int WakeAttempts() const { return wakeAttempts_; }
    int WakeMaxAttempts() const { return wakeMaxAttempts_; }
    // A readout from the menu without dialogs, into `fileName` (empty: into
    // memory only). True when something was read.
    bool ReadInstrument(const std::string& fileName);

    // --- the call routines (reading the call's line queue) -------------------
    StationResult StartInstrument();
    bool WakeByI();
    void StopInstrument();
    StationResult ReadStation(const std::string& fileName = "");

    // The call's line queue: complete, non-empty lines, collected while a
    // call is active (the call routines make it active while they run).
    void SetCallActive(bool on);
    bool CallActive() const { return callActive_; }
    // The next queued line; false when none came within `timeout` (which
    // also sets the call's timed-out flag) or the call was aborted.
    bool ReadQueuedLine(Millis timeout, std::string& line);
    void ClearLineQueue() { queue_.clear(); }
    std::size_t QueuedLines() const { return queue_.size(); }
    bool CallTimedOut() const { return callTimedOut_; }
    void ClearCallTimedOut() { callTimedOut_ = false; }

    // --- keyboard and paste --------------------------------------------------
    // A key typed in the terminal: upper-cased and sent at once (a closed
    // link is opened first); in HTTP mode Enter requests the typed ".HTM"
    // page instead.
    void KeyTyped(char key);
    // Pasted text goes out from the pump, up to 10 characters a tick,
    // stopping after a CR (a closed network link is opened first).
    void Paste(std::string_view text);
    std::size_t PasteQueued() const { return paste_.size(); }

    // --- abort ---------------------------------------------------------------
    // The user's Cancel or Stop, or the call being cancelled: every wait ends.
    // The application closing (the waiter's quit request) counts as well.
    void Abort() { abort_ = true; }
    void ClearAbort() { abort_ = false; }
    bool Aborted() const { return abort_ || waiter_.QuitRequested(); }

  private:
    void Log(std::string_view text);
    void Status(std::string_view text);
    void Message(std::string_view text);
    bool Send(std::string_view text);
    // Waits until `done` or the abort, at most `timeout`; the answer of `done`.
    bool WaitFor(const std::function<bool()>& done, Millis timeout);
    // Lets `ms` pass (ends early on abort).
    void Pause(Millis ms);
    // Waits until nothing has been received for `ms` (at most kSilenceLimit).
    void WaitSilence(Millis ms);
    bool ReopenForWake();

    void Received(std::string_view text);
    void EndAccumulatedLine();
    void CompleteTerminalLine();
    void HandleLine(const std::string& line);
    void PushTerminal(std::string line);
    void CollectForCall(char c);
    void SendPasted();
    void UpdateInstLamp();
    // A closed instrument link of any kind is opened for a typed key.
    void OpenForTyping();

    // Reads lines until one satisfies `stop` (true), or a read times out, the
    // call is aborted or kPhaseLimit passes (false).
    bool ReadLinesUntil(Millis timeout, const std::function<bool(const std::string&)>& stop);
    // ReadQueuedLine within a phase that ends at `phaseEnd`.
    bool ReadPhaseLine(Millis timeout, Millis phaseEnd, std::string& line);
    bool WaitPassive();
    // CTS is on, or the modem layer knows the connection is up.
    bool LineUp();

    InstrumentPort& comm_;
    Waiter& waiter_;
    const Clock& clock_;
    Trace* trace_;
    InstrumentPort* aux_ = nullptr;
    Prompter* prompter_ = nullptr;
    CharacterSink* download_ = nullptr;

    Waiter::TickerId pumpTicker_ = 0;
    bool inPump_ = false;
    Lamp instLamp_ = Lamp::Red;
    Lamp auxLamp_ = Lamp::Red;

    std::deque<std::string> terminal_{std::string()};
    std::size_t terminalCap_ = kTerminalLines;
    std::string acc_;
    bool accCut_ = false;
    std::int32_t lines_ = 0;
    TDateTime lastLineTime_ = 0.0;
    Millis lastLineAt_ = 0;
    bool anyLine_ = false;
    Millis lastCharMs_ = 0;
    ModemResultFlags modem_;

    bool callActive_ = false;
    std::string callLine_;
    std::deque<std::string> queue_;
    bool callTimedOut_ = false;

    std::deque<char> paste_;
    std::string typed_;

    bool abort_ = false;
    bool waking_ = false;
    int wakeAttempts_ = 0;
    int wakeMaxAttempts_ = 0;
};

// Helpers for the prompt tests, public for their own tests.
namespace dialogue {
// Surrounding blanks (every character up to and including the space) removed.
std::string Trim(std::string_view s);
bool Contains(std::string_view text, std::string_view part);
// Characters 2 to 5 read as an integer (leading blanks and a sign allowed,
// nothing after the digits); nothing when they do not read.
std::optional<long> NumberAt2To5(std::string_view text);
// A data line: begins with "N", characters 2 to 5 an integer >= 0.
bool IsDataLine(std::string_view line);
}  // namespace dialogue

}  // namespace vx
