/*
 * Simulates an instrument's serial dialogue as a state machine. Receive feeds each byte to
 * HandleByte, which moves between the passive, wake-question, countdown, menu, dump, logging and
 * coefficient-editing states. A single timer (timerAt_) is fired by Advance to move on when no key
 * arrives. All output passes through Emit into the TxLine, which handles XON/XOFF and the
 * configured line faults. Dumps are produced in chunks as the line drains, and logging appends
 * synthesized samples to memory and sends them as data lines. A time earlier than the last one
 * seen is treated as the last one.
 */
#include "InstrumentSim.h"

#include <algorithm>
#include <cctype>

#include "data/ChannelCatalogue.h"
#include "sim/Text.h"

namespace vx::sim {
namespace {

// A dump is produced a few kilobytes ahead of the line, not all at once.
constexpr std::size_t kDumpLowWater = 1024;
// FillDump adds lines only when the queue is below 1024 bytes, then tops it up to at least 4096. A
// dump of any length therefore keeps only a few kilobytes queued at once.
constexpr std::size_t kDumpHighWater = 4096;
// Logging lines that cannot go out (XOFF held for long) are lost beyond this.
constexpr std::size_t kLogBufferLimit = 65536;
// Limit on a typed coefficient value; characters beyond it are ignored.
constexpr std::size_t kMaxEntry = 40;

constexpr const char* kChangePrompt = "Change coefficient: Y/N  Menu: <G>";
constexpr const char* kSensorChangePrompt = "Change: Y/N";

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The values are text; they are shown and replaced exactly as typed, and nothing here parses them.
std::vector<Coefficient> DefaultCtdCoefficients() {
    return {
        {"A1", "+1.1286430000E-03"}, {"B1", "+2.3411520000E-04"}, {"C1", "+8.7753680000E-08"},
        {"D1", "+0.0000000000E+00"}, {"A2", "-1.0520000000E-01"}, {"B2", "+2.5012300000E-02"},
        {"C2", "+0.0000000000E+00"}, {"A3", "+2.2337070000E-01"}, {"B3", "+5.7848093750E-04"},
        {"C3", "+1.3522500000E-10"}, {"D3", "+0.0000000000E+00"}, {"AT", "+0.0000000000E+00"},
        {"AF", "+1.0000000000E+00"}, {"OS", "+0.0000000000E+00"},
    };
}

// The optional sensors (an oxygen sensor on each optional channel: AO..DO,
// EO..HO) and the drift coefficients of the resistance measurement: the
// distribution and drift fits of the low (Z1..Z3, LA..LC) and high (H1..H3,
// HA..HC) temperature groups.
std::vector<Coefficient> DefaultSensorCoefficients() {
    std::vector<Coefficient> list = {
        {"AO", "+0.0000000000E+00"}, {"BO", "+8.0000000000E-02"}, {"CO", "+0.0000000000E+00"},
        {"DO", "+0.0000000000E+00"}, {"EO", "+0.0000000000E+00"}, {"FO", "+8.0000000000E-02"},
        {"GO", "+0.0000000000E+00"}, {"HO", "+0.0000000000E+00"},
    };
    // Twelve drift codes, all starting at zero, follow the eight optional-sensor codes.
    for (const char* code :
         {"Z1", "Z2", "Z3", "LA", "LB", "LC", "H1", "H2", "H3", "HA", "HB", "HC"})
        list.push_back({code, "+0.0000000000E+00"});
    return list;
}

std::string Seconds(double t) {
    return Printf("%.6f", t);
}

}  // namespace

std::optional<StartStyle> ParseStartStyle(std::string_view name) {
    if (name == "menu")
        return StartStyle::Menu;
    if (name == "wait")
        return StartStyle::WaitForMenu;
    if (name == "press-m")
        return StartStyle::PressM;
    if (name == "sensor")
        return StartStyle::SensorWarmUp;
    return std::nullopt;
}

InstrumentSim::InstrumentSim(InstrumentMemory memory, InstrumentOptions options)
    : memory_(std::move(memory)),
      options_(options),
      line_(options.baud),
      silentWakesLeft_(options.faults.silentWakes),
      rng_(options.seed * 2654435761u + 7),
      ctd_(DefaultCtdCoefficients()),
      sensors_(DefaultSensorCoefficients()),
      ctdBackup_(ctd_),
      sensorsBackup_(sensors_) {
    line_.DropEvery(options_.faults.dropEvery);
    // The interval offered on waking comes from the last series that has samples, and is at least
    // 1 second; with no samples the member's default stays.
    for (auto it = memory_.Series.rbegin(); it != memory_.Series.rend(); ++it)
        if (!it->Samples.empty()) {
            interval_ = std::max(it->Interval, 1);
            break;
        }
}

// TDateTime counts days, so simulated seconds are divided by the seconds in a day; for example,
// now = 43200 adds 0.5.
TDateTime InstrumentSim::ClockAt(double now) const {
    return options_.clockAtZero + now / kSecondsPerDay;
}

// ---- the line ----

void InstrumentSim::Receive(std::string_view bytes, double now) {
    // Timers due before the bytes arrive fire first. Each byte is then handled at the advanced
    // time now_, and the state is noted after every byte so each transition is recorded.
    Advance(now);
    for (const char c : bytes) {
        HandleByte(c, now_);
        NoteState(now_);
    }
    Advance(now_);
}

void InstrumentSim::Advance(double now) {
    // Time never runs backwards: an earlier now is taken as now_.
    now = std::max(now, now_);
    for (;;) {
        const double t = std::min(timerAt_, now);
        // During a dump the line is refilled and run again until the queue stays at or above the
        // low-water mark or the dump ends, so output keeps flowing up to t.
        do {
            FillDump();
            line_.Run(t);
        } while (state_ == State::Dump && line_.Queued() < kDumpLowWater);
        NoteState(t);
        if (timerAt_ > now)
            break;
        // The timer is cleared before it fires so the handler can set the next one, and the loop
        // repeats, so several firings fit into one call. Example: logging every 2 s with timerAt_
        // = 1 and Advance(6) samples at 1, 3 and 5 and leaves timerAt_ at 7.
        const double fire = timerAt_;
        timerAt_ = kNever;
        FireTimer(fire);
        NoteState(fire);
    }
    now_ = now;
}

std::string InstrumentSim::TakeOutput(double now) {
    Advance(now);
    return line_.Take();
}

double InstrumentSim::NextEventTime() const {
    return std::min(timerAt_, line_.NextCompletion());
}

// Text is split at each newline so the garbage fault can be placed before every garbageEvery-th
// line start. atLineStart_ carries over between calls, so a line emitted in pieces counts once.
// Only the first piece keeps readyAt; later pieces pass 0.
void InstrumentSim::Emit(std::string_view text, double readyAt) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        if (atLineStart_) {
            ++linesStarted_;
            const int every = options_.faults.garbageEvery;
            if (every > 0 && linesStarted_ % static_cast<unsigned>(every) == 0) {
                line_.Send(Garbage(), readyAt);
                readyAt = 0;
            }
        }
        line_.Send(text.substr(pos, end - pos), readyAt);
        readyAt = 0;
        atLineStart_ = nl != std::string_view::npos;
        pos = end;
    }
}

void InstrumentSim::Answer(std::string_view text, double now) {
    Emit(text, now + options_.responseDelay);
}

std::string InstrumentSim::Garbage() {
    std::string g;
    // One linear congruential step per try; bits 16 to 23 give the byte. A garbageLength of 0 or
    // less gives an empty string.
    while (g.size() < static_cast<std::size_t>(options_.faults.garbageLength)) {
        rng_ = rng_ * 1103515245u + 12345u;
        const char c = static_cast<char>((rng_ >> 16) & 0xFF);
        // Line ends and flow control would change more than the line.
        if (c != '\r' && c != '\n' && c != kXon && c != kXoff && c != 0)
            g += c;
    }
    return g;
}

// ---- commands ----

void InstrumentSim::HandleByte(char c, double now) {
    // XOFF and XON act on the line in every state and are never treated as keys.
    if (c == kXoff) {
        line_.Pause(now);
        return;
    }
    if (c == kXon) {
        line_.Resume(now);
        return;
    }
    const char u = Upper(c);
    switch (state_) {
        case State::Passive:
            if (u == 'I') {
                if (silentWakesLeft_ > 0)
                    --silentWakesLeft_;
                else
                    Wake(now);
            } else if (u == 'H' || u == 'G') {
                // Asked to stop while already stopped: it says so again.
                GoPassive(now);
            }
            return;
        case State::Question:
            if (u == 'N')
                StartCountdown(now);
            else if (u == 'Y') {
                state_ = State::IntervalEntry;
                // The question's timeout is cancelled while the interval is typed.
                timerAt_ = kNever;
                entry_.clear();
                Answer("Interval (sec): ", now);
            } else if (u == 'H' || u == 'G')
                GoPassive(now);
            return;
        case State::IntervalEntry:
            if (c == '\r') {
                // Values outside 1..9999 keep the previous interval, including an empty entry,
                // which atoi reads as 0; Esc keeps it too. At most 4 digits are accepted and
                // echoed.
                const int v = std::atoi(entry_.c_str());
                if (v >= 1 && v <= 9999)
                    interval_ = v;
                Answer("\r\n", now);
                StartCountdown(now);
            } else if (c == kEsc) {
                Answer("\r\n", now);
                StartCountdown(now);
            } else if (std::isdigit(static_cast<unsigned char>(c)) && entry_.size() < 4) {
                entry_ += c;
                Answer(std::string(1, c), now);
            }
            return;
        case State::Countdown:
            if (u == 'S')
                StartStyleAnswer(now);
            else if (u == 'M' || c == ' ')
                ShowMenu(now);
            else if (u == 'F')
                StartDump(now);
            else if (u == 'H' || u == 'G')
                GoPassive(now);
            return;
        case State::WaitMenu:
            if (u == 'H' || u == 'G')
                GoPassive(now);
            return;
        case State::PressM:
        case State::SensorWait:
            if (u == 'M' || c == ' ')
                ShowMenu(now);
            else if (u == 'I')
                StartLogging(now);
            else if (u == 'H' || u == 'G')
                GoPassive(now);
            return;
        case State::Menu:
            if (u == 'S' || c == ' ')
                ShowMenu(now);
            else if (u == 'F')
                StartDump(now);
            else if (u == 'L')
                StartLogging(now);
            else if (u == 'M')
                StartCoefficients(false, now);
            else if (u == 'W')
                ShowSensorMenu(now);
            else if (u == 'I')
                Wake(now);
            else if (u == 'H' || u == 'G')
                GoPassive(now);
            return;
        case State::Dump:
            if (u == 'H' || u == 'G') {
                GoPassive(now);
            } else if (u == 'I') {
                StopDump();
                Wake(now);
            } else if (c == kEsc) {
                StopDump();
                state_ = State::Menu;
                Answer("\r\nDump stopped\r\nMenu:", now);
            }
            return;
        case State::Logging:
            if (u == 'H' || u == 'G') {
                GoPassive(now);
            } else if (u == 'I') {
                // Queued log lines are discarded before the wake banner; the series logged so far
                // stays in memory.
                line_.Flush();
                Wake(now);
            }
            return;
        case State::CoefChoice:
            if (u == 'P')
                StartCoefficients(true, now);
            else if (u == 'C')
                StartCoefficients(false, now);
            else if (u == 'B') {
                // B restores both lists from their back-up copies. Keys other than P, C, B and
                // line ends just return to the menu.
                ctd_ = ctdBackup_;
                sensors_ = sensorsBackup_;
                Answer("Coefficients restored from back-up\r\n", now);
                ShowMenu(now);
            } else if (c != '\r' && c != '\n')
                ShowMenu(now);
            return;
        case State::CoefList:
            if (u == 'Y') {
                state_ = State::CoefValue;
                entry_.clear();
                entryTimes_.clear();
                const auto& list = sensorList_ ? sensors_ : ctd_;
                Answer(list[coef_].code + "\r\n", now);
            } else if (u == 'N') {
                ++coef_;
                ShowCoefficient(now);
            } else if (u == 'G') {
                AskSave(now);
            }
            return;
        case State::CoefValue:
            if (c == '\r' || c == '\n') {
                if (entry_.empty())
                    return;  // the line end after "Y"
                auto& list = sensorList_ ? sensors_ : ctd_;
                list[coef_].value = entry_;
                LogValue(list[coef_].code);
                ++coef_;
                Answer("\r\n", now);
                ShowCoefficient(now);
            } else if (c == kEsc) {
                // Esc leaves the value unchanged and shows the same coefficient again, since coef_
                // is not advanced.
                Answer("\r\n", now);
                ShowCoefficient(now);
            } else if ((c == 0x08 || c == 0x7F) && !entry_.empty()) {
                // entryTimes_ holds one time per character of entry_, so a backspace removes one
                // of each.
                entry_.pop_back();
                entryTimes_.pop_back();
                Answer("\b \b", now);
            } else if (c >= 0x20 && c < 0x7F && entry_.size() < kMaxEntry) {
                entry_ += c;
                entryTimes_.push_back(now);
                Answer(std::string(1, c), now);
            }
            return;
        case State::SaveQuestion:
            if (u == 'Y') {
                // Y copies both current lists into the back-up and counts the save; N only logs
                // the answer. Both return to the menu.
                ++backupSaves_;
                ctdBackup_ = ctd_;
                sensorsBackup_ = sensors_;
                LogSave(true, now);
                Answer("Coefficients saved in back-up\r\n", now);
                ShowMenu(now);
            } else if (u == 'N') {
                LogSave(false, now);
                ShowMenu(now);
            }
            return;
    }
}

void InstrumentSim::Wake(double now) {
    state_ = State::Question;
    entry_.clear();
    const std::string type = ConfigText(memory_.ChannelFlags, memory_.ModelIndex, false);
    // The first line end goes out at once: the host counts any line as an answer.
    Answer(Printf("\r\n%s Ser.No. %d %s Ver 4.12\r\nInterval %d sec\r\n%s\r\n",
                  std::string(ModelName(memory_.ModelIndex)).c_str(), memory_.InstrumentNo,
                  type.c_str(), interval_, kSensorChangePrompt),
           now);
    // The question times out questionTimeout seconds after the banner has finished sending, not
    // after the key that woke the instrument.
    timerAt_ = line_.IdleAt() + options_.questionTimeout;
}

void InstrumentSim::StartCountdown(double now) {
    state_ = State::Countdown;
    Answer(
        Printf("If no command, measurement will start in %d sec.\r\n", options_.countdownSeconds),
        now);
    // If no key comes, FireTimer starts logging when the countdown ends.
    timerAt_ = line_.IdleAt() + options_.countdownSeconds;
}

// Decides what S does during the countdown: either the menu at once, or a wait whose timer leads
// to the menu (WaitForMenu) or to logging (PressM, SensorWarmUp). The 10 s waits match their
// printed text.
void InstrumentSim::StartStyleAnswer(double now) {
    switch (options_.style) {
        case StartStyle::Menu:
            ShowMenu(now);
            return;
        case StartStyle::WaitForMenu:
            state_ = State::WaitMenu;
            Answer("Wait 10sec for instrument menu\r\n", now);
            timerAt_ = line_.IdleAt() + 10.0;
            return;
        case StartStyle::PressM:
            state_ = State::PressM;
            Answer("Press <M> for menu, <I> for measurement\r\n", now);
            timerAt_ = line_.IdleAt() + options_.countdownSeconds;
            return;
        case StartStyle::SensorWarmUp:
            state_ = State::SensorWait;
            Answer("Wait 10sec for sensor\r\n", now);
            timerAt_ = line_.IdleAt() + 10.0;
            return;
    }
}

void InstrumentSim::ShowMenu(double now) {
    state_ = State::Menu;
    // The menu has no timeout and stays until a key arrives.
    timerAt_ = kNever;
    Answer(Printf("\r\n%s Ser.No. %d  Menu:\r\n"
                  " F  Dump memory\r\n"
                  " L  Start measurement\r\n"
                  " M  Change coefficients\r\n"
                  " W  Sensor coefficients\r\n"
                  " S  Show menu\r\n"
                  " H  Exit (passive)\r\n"
                  "Menu:",
                  std::string(ModelName(memory_.ModelIndex)).c_str(), memory_.InstrumentNo),
           now);
}

void InstrumentSim::GoPassive(double now) {
    // What was still waiting to go out is abandoned.
    line_.Flush();
    // Works from any state: queued output is dropped and any running dump is ended.
    StopDump();
    state_ = State::Passive;
    timerAt_ = kNever;
    Answer("\r\n- passive mode -\r\nStart instrument to continue\r\n", now);
}

// ---- memory dump ----

void InstrumentSim::StartDump(double now) {
    state_ = State::Dump;
    timerAt_ = kNever;
    // The writer reads the memory as it is now, including series logged earlier in this run; the
    // first chunk is queued at once.
    dump_ = std::make_unique<DumpWriter>(memory_, options_.faults.dump);
    Answer("\r\n", now);
    FillDump();
}

void InstrumentSim::FillDump() {
    // Does nothing outside a dump, or while the queue is still at or above the low-water mark.
    if (state_ != State::Dump || !dump_ || line_.Queued() >= kDumpLowWater)
        return;
    std::string line;
    while (line_.Queued() < kDumpHighWater) {
        if (!dump_->Next(line)) {
            dump_.reset();
            state_ = State::Menu;  // silently back in the menu
            return;
        }
        line += "\r\n";
        Emit(line, 0);
    }
}

void InstrumentSim::StopDump() {
    // The queue is discarded only while dumping; in other states only the writer is released.
    if (state_ == State::Dump)
        line_.Flush();
    dump_.reset();
}

// ---- logging ----

void InstrumentSim::StartLogging(double now) {
    state_ = State::Logging;
    MemorySeries series;
    series.Start = BytesFromDateTime(ClockAt(now));
    series.Interval = interval_;
    // A new series takes air pressure, integration and time zone from the last series, or keeps
    // the defaults when memory is empty. A time zone of 0 marks the date line as GMT.
    if (!memory_.Series.empty()) {
        const MemorySeries& last = memory_.Series.back();
        series.AirPressure = last.AirPressure;
        series.Integration = last.Integration;
        series.TimeZone = last.TimeZone;
    }
    const std::string date = FormatDateLine(series.Start, interval_, series.TimeZone == 0);
    // The header is formatted before the series is added to memory.
    const std::string header = FormatHeaderLine(memory_, series);
    memory_.Series.push_back(std::move(series));
    Answer("\r\n" + date + "\r\n" + header + "\r\n", now);
    // The first measurement once the header is out, then one each interval.
    timerAt_ = line_.IdleAt();
}

void InstrumentSim::LogSample(double t) {
    // The live source is built once: 600 synthetic records cycled through by liveIndex_, so
    // logging never ends on its own.
    if (!live_) {
        SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = 600;
        spec.channelFlags = memory_.ChannelFlags;
        spec.instrumentNo = memory_.InstrumentNo;
        spec.modelIndex = memory_.ModelIndex;
        spec.positions = false;
        spec.seed = options_.seed + 17;
        live_ = SynthesizeCasts(spec);
    }
    const std::size_t k = liveIndex_++ % live_->records.size();
    const MeasRecord& r = live_->records[k];
    MemorySample s;
    // Numbers continue from the memory, so logged samples follow the stored ones.
    s.MeasNo = memory_.NextMeasNo();
    s.Salinity = r.Salinity;
    s.Conductivity = r.Conductivity;
    s.Temperature = r.Temperature;
    s.Pressure = r.Pressure;
    s.SoundVel = r.SoundVel;
    s.Oxygen = live_->oxygen[k];
    s.Opt1 = live_->optional[k][0];
    s.Opt2 = live_->optional[k][1];
    const std::string text = FormatDataLine(LayoutOf(memory_, s.MeasNo), s, s.MeasNo) + "\r\n";
    // Once memory is full, samples are still sent but no longer stored. When more than 64 KiB is
    // waiting, for example under a long XOFF, the line is dropped instead of queued.
    if (memory_.Count() < kMemoryCapacity)
        memory_.Series.back().Samples.push_back(s);
    if (line_.Queued() < kLogBufferLimit)
        Emit(text, t);
    // The next sample is scheduled from the firing time t, not from when Advance runs, so the
    // cadence stays fixed.
    timerAt_ = t + interval_;
}

// ---- coefficients ----

void InstrumentSim::StartCoefficients(bool sensors, double now) {
    sensorList_ = sensors;
    coef_ = 0;
    Answer("\r\n", now);
    ShowCoefficient(now);
}

void InstrumentSim::ShowCoefficient(double now) {
    const auto& list = sensorList_ ? sensors_ : ctd_;
    // Past the last coefficient, the dialogue moves on to the save question.
    if (coef_ >= list.size()) {
        AskSave(now);
        return;
    }
    state_ = State::CoefList;
    Answer(list[coef_].code + " " + list[coef_].value + "\r\n" +
               (sensorList_ ? kSensorChangePrompt : kChangePrompt) + "\r\n",
           now);
}

void InstrumentSim::AskSave(double now) {
    state_ = State::SaveQuestion;
    Answer("Save coefficients in back-up: Y/N\r\n", now);
}

void InstrumentSim::ShowSensorMenu(double now) {
    state_ = State::CoefChoice;
    Answer(
        "\r\nCoefficients:\r\n"
        "Optional sensors    <P>\r\n"
        "CTD sensors         <C>\r\n"
        "Back-up             <B>\r\n",
        now);
}

void InstrumentSim::LogValue(const std::string& code) {
    // Each entered value is kept along with the time of every typed character. If the callback is
    // set, it gets one line, such as A1 12 1.500000 1.700000 for 1 and 2 typed at 1.5 s and 1.7 s.
    coefLog_.push_back({code, entry_, entryTimes_});
    if (!OnCoefLog)
        return;
    std::string line = code + " " + entry_;
    for (const double t : entryTimes_)
        line += " " + Seconds(t);
    OnCoefLog(line);
}

void InstrumentSim::LogSave(bool yes, double now) {
    // The save answer is reported as SAVE Y or SAVE N followed by the time, for example SAVE Y
    // 12.000000.
    if (OnCoefLog)
        OnCoefLog(std::string("SAVE ") + (yes ? "Y " : "N ") + Seconds(now));
}

void InstrumentSim::FireTimer(double t) {
    // States without a timer ignore a firing; logging reschedules itself in LogSample.
    switch (state_) {
        case State::Question:
            StartCountdown(t);
            return;
        case State::Countdown:
        case State::PressM:
        case State::SensorWait:
            StartLogging(t);
            return;
        case State::WaitMenu:
            ShowMenu(t);
            return;
        case State::Logging:
            LogSample(t);
            return;
        default:
            return;
    }
}

}  // namespace vx::sim
