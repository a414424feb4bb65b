// The probe of one serial port: it opens the port at one speed and parity
// after another, says "AT" and wakes with "I", and tells from the first
// reply line that shows it what is connected: a GPS receiver, a modem, an
// instrument of the series, nothing it knows (Unknown), or a port it cannot
// open (Busy). An instrument it has woken is put back in passive mode before
// the port is let go: left at its start-up prompt it would start measuring.
//
// SerProbe is the work, in the time of a Waiter; it runs in one thread
// (SerialProbeThread's, or a test's on virtual time). What it has found may
// be read from any other thread at any time: that state is atomic, and the
// result is complete once Working() has turned false. Abort(), from any
// thread, stops it cooperatively: the port honours the same flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "InstrumentPort.h"
#include "ProbeReply.h"
#include "Transport.h"
#include "Waiter.h"

namespace vx {

// The speeds the communication dialog probes, in this order.
inline const std::vector<std::uint32_t> kAutoBaudSpeeds = {9600,  4800, 2400, 19200,
                                                           38400, 1200, 600,  300};
// Each speed is tried with these parities in turn: even parity with 7 data
// bits, then no parity with 8.
inline constexpr char kProbeParities[] = {'e', 'n'};

struct ProbeSetup {
    std::vector<std::uint32_t> Speeds = kAutoBaudSpeeds;
    int ExtraPasses = 0;         // passes over the list after the first
    Millis MsPerAttempt = 3000;  // how long one speed and parity is listened to
};

class SerProbe {
  public:
    // Between "AT" and the first "I", and between wakes while the peer says
    // nothing: the instrument wants its wake repeated.
    static constexpr Millis kWakeMs = 500;
    // Between two work steps.
    static constexpr Millis kStepMs = 20;
    // Text without a line end is kept up to this size (garbage at a wrong
    // speed may never hold one).
    static constexpr std::size_t kMaxPending = 4096;
    // How long an instrument found is given to report passive mode after
    // each stop command.
    static constexpr Millis kPassiveWaitMs = 5000;

    // Probes serial port `port` ("Com"N) through `factory`.
    SerProbe(int port, ProbeSetup setup, TransportFactory& factory, Waiter& waiter,
             const Clock& clock);
    ~SerProbe();
    SerProbe(const SerProbe&) = delete;
    SerProbe& operator=(const SerProbe&) = delete;

    // Diagnostic lines, "COM"N": " and the text; the caller's sink adds the
    // time. Called on the thread that runs Execute; set it before.
    std::function<void(std::string_view)> OnLog;

    // The whole probe: work steps kStepMs apart until a reply tells the kind,
    // the speeds are used up, the port cannot be opened, or Abort.
    void Execute();
    // One step of the work.
    void DoWork();
    // Any thread: stop soon. The port stops what it is doing too.
    void Abort();

    // --- any thread --------------------------------------------------------
    int Port() const { return port_; }
    bool Working() const { return working_; }
    // The speed being tried, 0 once the list is used up.
    std::uint32_t CurrentSpeed() const;
    // The parity being tried, ' ' after the last one.
    char CurrentParity() const;
    // "on"/"off", empty while the port is closed.
    std::string CtsText() const { return LineText(kMsCts); }
    std::string DsrText() const { return LineText(kMsDsr); }
    // Attempts started so far (a speed and a parity each).
    int Attempts() const { return attempts_; }
    // The result: Unknown and speed 0, parity ' ' until something answers.
    ProbeKind Kind() const { return static_cast<ProbeKind>(kind_.load()); }
    std::uint32_t Speed() const { return speed_; }
    char Parity() const { return parity_; }

  private:
    class PortTrace;
    void Log(std::string_view text);
    void NextSetting();
    void StartAttempt(Millis now);
    void ListenAndWake(Millis now);
    void Found(ProbeKind kind);
    bool PutInstrumentToRest();
    bool WaitForPassive();
    void Stop();
    void TakeModemLines();
    std::string LineText(std::uint32_t bit) const;

    const int port_;
    const ProbeSetup setup_;
    Waiter& waiter_;
    std::atomic<bool> abort_{false};
    std::unique_ptr<PortTrace> portTrace_;
    InstrumentPort comm_;

    // Worker-only state.
    int pass_ = 0;
    Millis deadline_ = 0;
    Millis nextWake_ = 0;
    bool attemptStarted_ = false;
    std::string buffer_;
    std::string line_;

    // Shared with the readers.
    std::atomic<bool> working_{true};
    std::atomic<std::size_t> speedIndex_{0};
    std::atomic<std::size_t> parityIndex_{0};
    std::atomic<int> modemLines_{-1};  // kMs* bits; -1 while closed
    std::atomic<int> attempts_{0};
    std::atomic<int> kind_{static_cast<int>(ProbeKind::Unknown)};
    std::atomic<std::uint32_t> speed_{0};
    std::atomic<char> parity_{' '};
};

// A transport factory for one serial device, so that each probe opens its
// own port object and shares nothing with the others.
class OneDeviceFactory final : public TransportFactory {
  public:
    explicit OneDeviceFactory(PortEntry port) : port_(std::move(port)) {}
    OpenResult OpenSerial(unsigned port) override;
    OpenResult ConnectTcp(const std::string& host, int port) override;
    OpenResult OpenUdp(const std::string& host, int port) override;
    std::optional<std::vector<PortEntry>> ListPorts() override {
        return std::vector<PortEntry>{port_};
    }

  private:
    PortEntry port_;
};

// One probe on a thread of its own, in real time, on the device of `port`.
// Nothing stops the thread but the probe itself or Abort; the destructor
// aborts and waits for it.
class SerialProbeThread {
  public:
    SerialProbeThread(PortEntry port, ProbeSetup setup);
    ~SerialProbeThread();
    SerialProbeThread(const SerialProbeThread&) = delete;
    SerialProbeThread& operator=(const SerialProbeThread&) = delete;

    // Set OnLog of Probe() before. Starts the thread once.
    void Start();
    void Abort() { probe_.Abort(); }
    // Waits for the thread to end (after Abort, or when it has finished).
    void Join();

    const PortEntry& Entry() const { return entry_; }
    SerProbe& Probe() { return probe_; }
    const SerProbe& Probe() const { return probe_; }

  private:
    PortEntry entry_;
    OneDeviceFactory factory_;
    RealWaiter waiter_;
    SystemClock clock_;
    SerProbe probe_;
    std::thread thread_;
};

struct ProbeResult {
    PortEntry Port;
    ProbeKind Kind = ProbeKind::Unknown;
    std::uint32_t Speed = 0;
    char Parity = ' ';
};

// Probes every port at once, each on its own thread in real time, and
// returns when all have finished, in the order of `ports`. `log` gets the
// probes' lines one at a time. Raising `stop` aborts the probes; what they
// found by then is returned.
std::vector<ProbeResult> ProbePorts(const std::vector<PortEntry>& ports, const ProbeSetup& setup,
                                    std::function<void(std::string_view)> log = {},
                                    const std::atomic<bool>* stop = nullptr);

}  // namespace vx
