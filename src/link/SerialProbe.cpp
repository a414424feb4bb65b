/*
 * Probes one serial port by trying one speed and parity after another until a reply tells what
 * answers. Execute runs DoWork every kStepMs while the probe works. Each step either starts an
 * attempt (configure, open, send "AT"), listens (send "I" every kWakeMs, cut the input at carriage
 * returns, classify each line), or ends the attempt at its deadline and moves to the next setting.
 * Found records the result and, for an instrument, sends stop commands until it reports passive
 * mode. OneDeviceFactory limits a probe to its own device, SerialProbeThread runs one probe on its
 * own thread, and ProbePorts runs all of them at once and collects what they found.
 */
#include "SerialProbe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

#include "Dialogue.h"
#include "PosixSerial.h"

namespace vx {

// The port's own diagnostic lines go the probe's way.
class SerProbe::PortTrace final : public Trace {
  public:
    explicit PortTrace(SerProbe& probe) : probe_(probe) {}
    // Forwards the port's text without the "COM"N prefix that Log adds.
    void Line(std::string_view text) override {
        if (probe_.OnLog)
            probe_.OnLog(text);
    }

  private:
    SerProbe& probe_;
};

SerProbe::SerProbe(int port, ProbeSetup setup, TransportFactory& factory, Waiter& waiter,
                   const Clock& clock)
    : port_(port),
      setup_(std::move(setup)),
      waiter_(waiter),
      portTrace_(std::make_unique<PortTrace>(*this)),
      comm_(factory, waiter, clock) {
    // Numbers outside 1..255 become 0, as the port takes a byte.
    comm_.SetPort(static_cast<std::uint8_t>(port_ > 0 && port_ <= 255 ? port_ : 0));
    // The port shares abort_, so an open or write in progress ends at Abort too.
    comm_.SetCancelFlag(&abort_);
    comm_.SetTrace(portTrace_.get());
    // With no speeds, Execute does no step at all.
    if (setup_.Speeds.empty())
        working_ = false;
}

SerProbe::~SerProbe() {
    // The port is closed while its trace is still set, so its closing lines still reach OnLog.
    Log("TthreadSerProbe.destroy");
    comm_.Close();
    comm_.SetTrace(nullptr);
    Log("TthreadSerProbe.Inherited destroy");
}

void SerProbe::Log(std::string_view text) {
    if (!OnLog)
        return;
    std::string line = "COM" + std::to_string(port_) + ": ";
    line += text;
    OnLog(line);
}

std::uint32_t SerProbe::CurrentSpeed() const {
    // The atomic is loaded once; an index past the end yields 0.
    const std::size_t i = speedIndex_;
    return i < setup_.Speeds.size() ? setup_.Speeds[i] : 0;
}

char SerProbe::CurrentParity() const {
    const std::size_t i = parityIndex_;
    return i < std::size(kProbeParities) ? kProbeParities[i] : ' ';
}

std::string SerProbe::LineText(std::uint32_t bit) const {
    const int lines = modemLines_;
    // -1 marks a closed port and gives an empty text.
    if (lines < 0)
        return {};
    return (static_cast<std::uint32_t>(lines) & bit) != 0 ? "on" : "off";
}

void SerProbe::Abort() {
    // abort_ ends the loop and any port call in progress; working_ tells readers the result is
    // final.
    abort_ = true;
    working_ = false;
}

void SerProbe::Execute() {
    Log("TthreadSerProbe.Execute");
    while (working_ && !abort_) {
        Log("TthreadSerProbe.Execute DoWork");
        DoWork();
        // A step that stopped the probe skips the sleep.
        if (!working_)
            break;
        Log("TthreadSerProbe.Execute Sleep");
        waiter_.Sleep(kStepMs);
    }
    Log("TthreadSerProbe.Execute not working");
    // Runs however the loop ended: found, settings used up, open failed or aborted.
    comm_.Close();
    modemLines_ = -1;
    Log("TthreadSerProbe.Execute end");
}

void SerProbe::Stop() {
    working_ = false;
    Log("TthreadSerProbe.DoWork EXIT");
}

// Parity changes fastest, then speed, then pass. With speeds {9600, 4800} and ExtraPasses 1:
// 9600e, 9600n, 4800e, 4800n, then the same four again, then used up, 8 attempts in all.
void SerProbe::NextSetting() {
    if (parityIndex_ + 1 < std::size(kProbeParities)) {
        ++parityIndex_;
        return;
    }
    parityIndex_ = 0;
    if (speedIndex_ + 1 < setup_.Speeds.size()) {
        ++speedIndex_;
        return;
    }
    if (pass_ < setup_.ExtraPasses) {
        ++pass_;
        speedIndex_ = 0;
        return;
    }
    // Used up: the speed reads 0 and the parity ' ' from now on.
    speedIndex_ = setup_.Speeds.size();
    parityIndex_ = std::size(kProbeParities);
}

void SerProbe::DoWork() {
    Log("TthreadSerProbe.DoWork begin");
    if (abort_) {
        Stop();
        return;
    }
    const Millis now = waiter_.Now();
    // An attempt ends when its time is over or the port has closed under it.
    if (attemptStarted_ && (now >= deadline_ || !comm_.IsOpen())) {
        Log("TthreadSerProbe.DoWork Timeout or comm not open when it should be.");
        // attemptStarted_ is cleared, so the next step opens the port at the new setting.
        NextSetting();
        comm_.Close();
        modemLines_ = -1;
        Log("TthreadSerProbe.DoWork Stopped com");
        attemptStarted_ = false;
        Log("TthreadSerProbe.DoWork EXIT");
        return;
    }
    if (attemptStarted_)
        ListenAndWake(now);
    else
        StartAttempt(now);
}

void SerProbe::StartAttempt(Millis now) {
    // Indices past the end, as NextSetting leaves them, end the probe.
    if (speedIndex_ >= setup_.Speeds.size() || parityIndex_ >= std::size(kProbeParities)) {
        Stop();
        return;
    }
    deadline_ = now + setup_.MsPerAttempt;
    nextWake_ = now + kWakeMs;
    const char parity = CurrentParity();
    comm_.SetBaud(CurrentSpeed());
    comm_.SetParity(parity);
    // 'n' gets 8 data bits; 'e' gets 7.
    comm_.SetWlen(parity == 'n' ? 8 : 7);
    // Text from the previous setting must not be joined to this one's.
    buffer_.clear();
    line_.clear();
    ++attempts_;
    // A failed open ends the whole probe, not only this setting.
    if (!comm_.Open(0)) {
        // Not when the open was cut short by Abort: that says nothing of the port.
        if (!abort_)
            kind_ = static_cast<int>(ProbeKind::Busy);
        Stop();
        return;
    }
    Log("TthreadSerProbe.DoWork started com");
    TakeModemLines();
    const int lines = modemLines_;
    Log(lines & kMsDsr ? "DSR on" : "DSR off");
    Log(lines & kMsCts ? "CTS on" : "CTS off");
    // "AT" goes out once per attempt; "I" follows kWakeMs later from ListenAndWake.
    comm_.Write("AT\r\n");
    Log("TthreadSerProbe.DoWork AT sent");
    attemptStarted_ = true;
    // The open may have taken a while: the attempt counts from now.
    deadline_ = waiter_.Now() + setup_.MsPerAttempt;
}

void SerProbe::TakeModemLines() {
    modemLines_ = static_cast<int>(comm_.ModemStatus() & (kMsCts | kMsDsr | kMsRing | kMsRlsd));
}

void SerProbe::ListenAndWake(Millis now) {
    Log("TthreadSerProbe.DoWork Send new wake and test for return value");
    TakeModemLines();
    // The wake goes out on schedule, before any reading.
    if (now >= nextWake_) {
        comm_.Write("I");
        nextWake_ = now + kWakeMs;
    }
    std::string text;
    // No text this step; the deadline is checked on the next one.
    if (!comm_.Read(text)) {
        Log("TthreadSerProbe.DoWork wake sent");
        return;
    }
    Log("TthreadSerProbe.DoWork GetString true");
    buffer_ += text;
    // Somebody talks: let them finish before the next wake.
    if (buffer_.size() > 5)
        nextWake_ = now + kWakeMs;
    // Every complete line counts, not only the first of a read.
    for (std::size_t cr = buffer_.find('\r'); cr != std::string::npos; cr = buffer_.find('\r')) {
        // Only text before the carriage return is classified; the rest of the buffer waits for its
        // own line end.
        line_ = dialogue::Trim(std::string_view(buffer_).substr(0, cr));
        buffer_.erase(0, cr + 1);
        if (const auto kind = ClassifyProbeReply(line_)) {
            Found(*kind);
            return;
        }
    }
    // Keeps the newest kMaxPending bytes of an unfinished line.
    if (buffer_.size() > kMaxPending)
        buffer_.erase(0, buffer_.size() - kMaxPending);
}

void SerProbe::Found(ProbeKind kind) {
    // The setting being tried when the reply came.
    speed_ = CurrentSpeed();
    // A GPS receiver talks 8 data bits without parity; with 7 and even
    // parity its text merely happens to read the same.
    parity_ = kind == ProbeKind::Gps ? 'n' : CurrentParity();
    kind_ = static_cast<int>(kind);
    Log(std::string("TthreadSerProbe.DoWork found ") + ProbeKindName(kind) + " at " +
        std::to_string(speed_.load()) + "," + parity_.load());
    if (kind == ProbeKind::Instrument)
        Log(PutInstrumentToRest() ? "TthreadSerProbe.DoWork instrument in passive mode"
                                  : "TthreadSerProbe.DoWork instrument did not report passive "
                                    "mode");
    // The port is closed afterwards by Execute.
    Stop();
}

// The wake left the instrument at its start-up prompt, from which it starts
// a measurement of its own after the countdown. It is stopped as a readout
// stops it: "H", then "G" and "H" again while it does not report passive
// mode.
bool SerProbe::PutInstrumentToRest() {
    // Each command is given kPassiveWaitMs, so an instrument that never reports costs up to 3 ×
    // 5000 ms.
    for (const char* stop : {"H", "G", "H"}) {
        if (abort_)
            return false;
        // Lines read before the command must not count as its answer.
        buffer_.clear();
        comm_.Write(stop);
        if (WaitForPassive())
            return true;
    }
    return false;
}

bool SerProbe::WaitForPassive() {
    const Millis deadline = waiter_.Now() + kPassiveWaitMs;
    // Also ends when the port closes or Abort is raised.
    while (!abort_ && comm_.IsOpen() && waiter_.Now() < deadline) {
        std::string text;
        if (comm_.Read(text)) {
            buffer_ += text;
            // Unlike ListenAndWake, a line ends at either a carriage return or a line feed.
            for (std::size_t end = buffer_.find_first_of("\r\n"); end != std::string::npos;
                 end = buffer_.find_first_of("\r\n")) {
                const std::string line = dialogue::Trim(std::string_view(buffer_).substr(0, end));
                buffer_.erase(0, end + 1);
                if (line == "Start instrument to continue" ||
                    line.find("- passive") != std::string::npos)
                    return true;
            }
            if (buffer_.size() > kMaxPending)
                buffer_.erase(0, buffer_.size() - kMaxPending);
        }
        // Sleeps every round, whether text came or not.
        waiter_.Sleep(kStepMs);
    }
    return false;
}

// --- one device ------------------------------------------------------------

OpenResult OneDeviceFactory::OpenSerial(unsigned port) {
    // Any number but the probed entry's fails, so a probe can only open its own device.
    if (static_cast<int>(port) != port_.Number) {
        OpenResult r;
        r.Error = ENOENT;
        r.Message = "Com" + std::to_string(port) + ": not the port being probed";
        return r;
    }
    return SerialTransport::Open(port_.Device);
}

OpenResult OneDeviceFactory::ConnectTcp(const std::string& host, int port) {
    OpenResult r;
    // Only serial opens are served; network transports fail with EINVAL.
    r.Error = EINVAL;
    r.Message = host + ":" + std::to_string(port) + ": a probe opens serial ports only";
    return r;
}

OpenResult OneDeviceFactory::OpenUdp(const std::string& host, int port) {
    return ConnectTcp(host, port);
}

// --- the thread --------------------------------------------------------------

SerialProbeThread::SerialProbeThread(PortEntry port, ProbeSetup setup)
    : entry_(port),
      factory_(port),
      probe_(port.Number, std::move(setup), factory_, waiter_, clock_) {}

SerialProbeThread::~SerialProbeThread() {
    // Aborts before joining, so the thread ends before probe_ is destroyed.
    Abort();
    Join();
}

void SerialProbeThread::Start() {
    // While a thread is joinable a further call does nothing.
    if (!thread_.joinable())
        thread_ = std::thread([this] { probe_.Execute(); });
}

void SerialProbeThread::Join() {
    if (thread_.joinable())
        thread_.join();
}

// --- all ports ---------------------------------------------------------------

std::vector<ProbeResult> ProbePorts(const std::vector<PortEntry>& ports, const ProbeSetup& setup,
                                    std::function<void(std::string_view)> log,
                                    const std::atomic<bool>* stop) {
    // Serialises the sink across probe threads; the callbacks hold references to it and to `log`,
    // both in this frame.
    std::mutex logMutex;
    std::vector<std::unique_ptr<SerialProbeThread>> probes;
    for (const PortEntry& port : ports) {
        probes.push_back(std::make_unique<SerialProbeThread>(port, setup));
        if (log)
            probes.back()->Probe().OnLog = [&log, &logMutex](std::string_view line) {
                const std::lock_guard<std::mutex> hold(logMutex);
                log(line);
            };
    }
    // Every OnLog is set before any thread starts, as SerialProbeThread requires.
    for (auto& p : probes)
        p->Start();
    const auto working = [&] {
        return std::any_of(probes.begin(), probes.end(),
                           [](const auto& p) { return p->Probe().Working(); });
    };
    // Polls every kStepMs until no probe works or `stop` is raised.
    while (working() && !(stop && *stop))
        std::this_thread::sleep_for(std::chrono::milliseconds(SerProbe::kStepMs));
    for (auto& p : probes)
        p->Abort();
    std::vector<ProbeResult> results;
    for (auto& p : probes) {
        // Joined first, so each result is read after its thread has ended.
        p->Join();
        const SerProbe& probe = p->Probe();
        results.push_back({p->Entry(), probe.Kind(), probe.Speed(), probe.Parity()});
    }
    // The probes log their end as they go; the sink may go with this frame.
    for (auto& p : probes)
        p->Probe().OnLog = nullptr;
    return results;
}

}  // namespace vx
