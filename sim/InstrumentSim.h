// A VX800-series profiling instrument as its terminal sees it: a byte-level
// state machine in virtual time. It sleeps in passive mode until woken by
// "I", shows its start-up prompt and menus, answers questions, dumps its
// memory on "F", logs data lines at its interval, stops on "H"/"G", honours
// XOFF/XON and lets its coefficients be listed and changed (and logs what was
// typed into them). Everything it
// sends goes out at the baud rate (baud/10 characters a second).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"
#include "sim/Faults.h"
#include "sim/InstrumentMemory.h"
#include "sim/LinePeer.h"
#include "sim/MemoryDump.h"
#include "sim/SampleSet.h"
#include "sim/SerialLine.h"

namespace vx::sim {

inline constexpr char kXon = 0x11;
inline constexpr char kXoff = 0x13;
inline constexpr char kEsc = 0x1B;

// What "S" does at the start-up prompt; the firmware versions differ.
enum class StartStyle {
    Menu,         // shows the menu at once
    WaitForMenu,  // "Wait 10sec for instrument menu", then the menu
    PressM,       // "Press <M> for menu, <I> for measurement"
    SensorWarmUp  // "Wait 10sec for sensor"; measuring starts unless "M" comes
};
// "menu", "wait", "press-m", "sensor".
std::optional<StartStyle> ParseStartStyle(std::string_view name);

struct Coefficient {
    std::string code;   // two characters
    std::string value;  // as entered, e.g. "+1.1286430000E-03"
};

// One value typed into a coefficient list, with the time each of its
// characters arrived (seconds on the simulator's clock).
struct CoefficientEntry {
    std::string code;
    std::string value;
    std::vector<double> charTimes;
};

struct InstrumentOptions {
    int baud = 9600;
    StartStyle style = StartStyle::Menu;
    double responseDelay = 0.02;      // seconds from a command to the first character of the answer
    int countdownSeconds = 10;        // start-up prompt: measurement starts after this
    double questionTimeout = 5.0;     // an unanswered "Change: Y/N" counts as "N"
    TDateTime clockAtZero = 46156.5;  // the instrument's clock at time 0 (2026-05-14 12:00)
    Faults faults;
    unsigned seed = 1;  // garbage bytes and the values measured while logging
};

class InstrumentSim final : public LinePeer {
  public:
    enum class State {
        Passive,        // asleep; only "I" wakes it
        Question,       // start-up question "Change: Y/N"
        IntervalEntry,  // typing a new interval
        Countdown,      // "If no command, measurement will start in 10 sec."
        WaitMenu,       // "Wait 10sec for instrument menu"
        PressM,         // "Press <M> for menu, <I> for measurement"
        SensorWait,     // "Wait 10sec for sensor"
        Menu,
        Dump,
        Logging,
        CoefChoice,   // the sensor menu: which coefficient list, or the back-up
        CoefList,     // "Change coefficient: Y/N  Menu: <G>" or "Change: Y/N"
        CoefValue,    // typing a coefficient value
        SaveQuestion  // "Save coefficients in back-up: Y/N"
    };

    explicit InstrumentSim(InstrumentMemory memory, InstrumentOptions options = {});
    InstrumentSim(const InstrumentSim&) = delete;
    InstrumentSim& operator=(const InstrumentSim&) = delete;

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override;
    std::string TakeOutput(double now) override;
    double NextEventTime() const override;

    State CurrentState() const { return state_; }
    const InstrumentMemory& Memory() const { return memory_; }
    const InstrumentOptions& Options() const { return options_; }
    int IntervalSeconds() const { return interval_; }
    bool OutputPaused() const { return line_.Paused(); }
    TDateTime ClockAt(double now) const;
    // The CTD coefficient list ("M") and the optional-sensor list ("W", "P").
    const std::vector<Coefficient>& CtdCoefficients() const { return ctd_; }
    const std::vector<Coefficient>& SensorCoefficients() const { return sensors_; }
    // How often "Save coefficients in back-up" was answered "Y".
    int BackupSaves() const { return backupSaves_; }
    // Every value entered into a coefficient list, in order.
    const std::vector<CoefficientEntry>& CoefficientLog() const { return coefLog_; }
    // Called with each line of the coefficient log as it happens:
    // "CODE VALUE t1 t2 ..." for a value entered (the arrival time of each of
    // its characters, seconds), "SAVE Y t" or "SAVE N t" for the answer to
    // the save question.
    std::function<void(const std::string&)> OnCoefLog;
    // Called with the state's name (StateName) and the time, in seconds, as
    // the instrument enters it; first with the state it is in when it first
    // hears or runs. Left at the start-up prompt ("question", "countdown") it
    // goes to "logging" on its own: a measurement series in its memory.
    std::function<void(const char* state, double now)> OnState;
    // "passive", "question", "interval", "countdown", "wait-menu", "press-m",
    // "sensor-wait", "menu", "dump", "logging", "coefficient-menu",
    // "coefficients", "coefficient-value", "save-question".
    static const char* StateName(State state);

  private:
    void HandleByte(char c, double now);
    void Emit(std::string_view text, double readyAt);
    void Answer(std::string_view text, double now);
    std::string Garbage();

    void Wake(double now);
    void StartCountdown(double now);
    void StartStyleAnswer(double now);
    void ShowMenu(double now);
    void GoPassive(double now);
    void StartDump(double now);
    void FillDump();
    void StopDump();
    void StartLogging(double now);
    void LogSample(double t);
    void StartCoefficients(bool sensors, double now);
    void ShowCoefficient(double now);
    void AskSave(double now);
    void ShowSensorMenu(double now);
    void LogValue(const std::string& code);
    void LogSave(bool yes, double now);
    void FireTimer(double t);
    void NoteState(double now);

    InstrumentMemory memory_;
    InstrumentOptions options_;
    TxLine line_;
    State state_ = State::Passive;
    std::optional<State> reported_;  // the state OnState last heard of
    double now_ = 0;
    double timerAt_ = kNever;
    int interval_ = 1;
    int silentWakesLeft_ = 0;
    std::string entry_;  // characters typed into a value

    unsigned long long linesStarted_ = 0;
    bool atLineStart_ = true;
    unsigned rng_ = 1;

    std::unique_ptr<DumpWriter> dump_;

    std::optional<SampleData> live_;  // a cast the sensors follow while logging
    std::size_t liveIndex_ = 0;

    std::vector<Coefficient> ctd_, sensors_;
    // What "Save coefficients in back-up" last kept; "B" brings it back.
    std::vector<Coefficient> ctdBackup_, sensorsBackup_;
    bool sensorList_ = false;
    std::size_t coef_ = 0;
    int backupSaves_ = 0;
    std::vector<double> entryTimes_;
    std::vector<CoefficientEntry> coefLog_;
};

}  // namespace vx::sim
