// A run of the call list: each chosen station of the register is called,
// read out and stored under its code and next file number; failed stations
// are called again in later passes. Runs are interactive (one station, the
// connection left up for the user), immediate, timed (once at a time) or
// daily (every day at a time, for the stations whose weekday or day of the
// month matches).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Interfaces.h"
#include "link/Dialogue.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"
#include "modem/ModemControl.h"
#include "modem/StationRegister.h"

namespace vx {

enum class RunKind { Interactive = 0, Immediate = 1, Timed = 2, Daily = 3 };

// The status words of the call list: 0 not tried, 1 "OK", 2 "Fail",
// 3 "Active", 4 "No inst", 5 "Empty".
std::string_view CallStatusWord(int status);

// The first start of a timed or daily run at `hour`:`minute`: today, or
// tomorrow when that time has passed.
TDateTime FirstStartAt(TDateTime now, int hour, int minute);

struct CallEntry {
    std::string Code;
    int Status = 0;
    // Why the last call failed (status 2): "NO CARRIER", "no answer from
    // 10.0.0.5:4001 in 11 s", ...; empty otherwise.
    std::string Reason{};
};

class CallRun {
  public:
    static constexpr int kDefaultRetryMinutes = 15;
    static constexpr int kDefaultRetries = 5;
    // A dropped connection is dialled again at most this many times.
    static constexpr int kRedials = 6;

    CallRun(ModemControl& modem, InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter,
            const Clock& clock, StationRegister& reg, std::string readoutFolder);
    ~CallRun();
    CallRun(const CallRun&) = delete;
    CallRun& operator=(const CallRun&) = delete;

    RunKind Kind = RunKind::Immediate;
    // Timed and daily runs: the local time of the (next) start.
    TDateTime StartTime = 0;
    int RetryMinutes = kDefaultRetryMinutes;
    int Retries = kDefaultRetries;
    std::vector<CallEntry> Entries;

    // Reads a connected station into `baseName` (default: the dialogue's
    // ReadStation; StartInstrument for an interactive run).
    std::function<StationResult(const std::string& baseName)> Read;
    // Status texts ("CallAllStations", "Retry in 14 minutes 59 seconds", ...).
    std::function<void(std::string_view)> OnStatus;
    // The register could not be written (the message says where and why).
    std::function<void(const std::string&)> OnRegisterError;
    // A call has ended: the entry with its status, and the base name the
    // readout was stored under (empty when nothing was stored).
    std::function<void(const CallEntry&, const std::string& base)> OnCalled;

    // Carries the run out: until its calls are done (interactive, immediate,
    // timed) or until Cancel (daily).
    void Run();
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_ || waiter_.QuitRequested(); }

    bool CallOneStation(CallEntry& entry);
    // During a readout: hangs up when a connection is still there, then
    // dials the station being read again, up to kRedials times until
    // connected. False when not connected (or no readout is under way).
    bool Redial();
    void CallAllStations();
    void CallDaily();

    // Calls made so far (each station once per call).
    int Calls() const { return calls_; }
    int Passes() const { return passes_; }

  private:
    void Status(std::string_view text);
    // Runs the passes; `due` tells which entries a pass calls.
    void Passes(const std::function<bool(const CallEntry&, int pass)>& due);
    void RestorePort();

    ModemControl& modem_;
    InstrumentDialogue& dialogue_;
    InstrumentPort& comm_;
    Waiter& waiter_;
    const Clock& clock_;
    StationRegister& reg_;
    std::string folder_;
    CommProperties saved_;
    std::optional<StationRecord> reading_;  // the station being read out
    bool cancelled_ = false;
    int calls_ = 0;
    int passes_ = 0;
};

}  // namespace vx
