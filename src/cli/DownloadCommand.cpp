/*
 * Runs "vx800 download". It checks the arguments and the target folder, then builds a Readout that
 * opens the serial or TCP port, starts the dialogue pump, and either dumps the instrument's memory
 * or records it live into the file set. Ctrl-C and SIGTERM only set a flag, and a ticker on the
 * waiter turns that flag into a Stop or Cancel of the download, so the normal close-down still
 * runs. Afterwards the live log is kept if nothing was saved, the instrument is sent back to
 * passive mode, the port is closed, and Report picks one message and the exit status.
 */
#include "cli/DownloadCommand.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "cli/ConsoleUi.h"
#include "cli/DownloadArgs.h"
#include "cli/DownloadConsoleUi.h"
#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"
#include "link/Dialogue.h"
#include "link/Download.h"
#include "link/PosixFactory.h"

namespace vx::cli {

namespace {

constexpr char kEsc = 0x1B;
constexpr int kSerialPortNumber = 1;

// The handler only sets this sig_atomic_t flag, and OnSignalTick does the real work outside the
// handler, where any call may be made.
volatile std::sig_atomic_t gSignal = 0;

void OnSignal(int) {
    gSignal = 1;
}

// Ctrl-C and SIGTERM end the run through the download's own Stop/Cancel
// (a live recording is saved), not by ending the process.
class SignalScope {
  public:
    SignalScope() {
        gSignal = 0;
        // The old handlers are saved here and restored by the destructor, so once Run returns the
        // signals act as they did before.
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~SignalScope() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

void Say(const std::string& text) {
    std::fprintf(stderr, "vx800 download: %s\n", text.c_str());
}

std::string FolderOf(const std::string& base) {
    const std::filesystem::path parent = std::filesystem::path(base).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A readout that cannot be saved is not started: the instrument keeps its
// memory, but a live recording would be lost.
bool FolderWritable(const std::string& folder) {
    std::error_code ec;
    // Both must hold: the folder is an existing directory, and this process may write into it.
    return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
}

// One run of the command: the port, the dialogue with its pump, the download.
class Readout {
  public:
    Readout(const DownloadArgs& args, bool verbose)
        : a_(args),
          trace_(verbose, clock_),
          comm_(factory_, waiter_, clock_),
          dialogue_(comm_, waiter_, clock_, &trace_),
          session_(prompter_, trace_, clock_),
          ui_(isatty(2) ? stderr : nullptr, waiter_),
          download_(session_, dialogue_, comm_, waiter_, ui_) {}

    int Run();

  private:
    // With the default of 60 s this gives 60000 ms.
    Millis TimeoutMs() const { return Millis{a_.TimeoutSeconds} * 1000; }
    bool OpenPort();
    void OnSignalTick();
    DownloadOutcome Dump();
    std::optional<DownloadOutcome> Live();
    void BeginRecording(const DownloadConsoleUi::LiveStart& start);
    void PutInstrumentToSleep(const DownloadOutcome& o);
    void KeepLiveLog(const DownloadOutcome& o);
    int Report(const DownloadOutcome& o);

    // Members are constructed in this declaration order, not in the order of the initializer list.
    // Each member must therefore be declared after the clock, waiter, factory and other members
    // its constructor receives.
    DownloadArgs a_;
    SystemClock clock_;
    ConsolePrompter prompter_;
    ConsoleTrace trace_;
    PosixTransportFactory factory_;
    RealWaiter waiter_;
    InstrumentPort comm_;
    InstrumentDialogue dialogue_;
    Session session_;
    DownloadConsoleUi ui_;
    Download download_;

    bool started_ = false;    // the download has been started
    bool recording_ = false;  // live: the entry was accepted
    Millis recordingSince_ = 0;
    bool interrupted_ = false;
    bool timedOut_ = false;
    bool anyReceived_ = false;
    Millis lastReceived_ = 0;
    std::string liveLog_;
    std::string failure_;  // why nothing was saved, when the run knows better than the outcome
};

bool Readout::OpenPort() {
    CommProperties p = InstCommDefaults();
    if (a_.Network()) {
        p.UseIP = true;
        p.UseTCP = true;
        p.UseHTTP = a_.Http;
        p.IPaddress = a_.Host;
        p.TCPPort = a_.TcpPort;
    } else {
        // The device path is bound to port number 1 in the factory's table, and the properties
        // then name that number.
        factory_.Ports().Bind(kSerialPortNumber, a_.Device);
        p.Port = kSerialPortNumber;
        p.Baud = a_.Baud;
        p.Parity = a_.Parity;
        p.Wlen = a_.Bits;
    }
    comm_.SetProperties(p);
    comm_.SetTrace(&trace_);
    comm_.ConnectTimeoutMs = TimeoutMs();
    if (!a_.Network()) {
        if (comm_.Open())
            return true;
        Say("cannot open " + a_.Device);
        return false;
    }
    // The connection is made before anything is sent, so that a converter
    // that is not there is named as such rather than as a silent instrument.
    comm_.Open();
    // The wait ends when the connection attempt settles, a signal arrives or the timeout passes;
    // IsOpen below then tells success from failure.
    waiter_.WaitFor([this] { return interrupted_ || !comm_.Connecting(); }, TimeoutMs());
    if (comm_.IsOpen())
        return true;
    Say(interrupted_ ? "interrupted" : "no connection to " + a_.PortText);
    return false;
}

void Readout::OnSignalTick() {
    // Only the first signal acts; later ones find interrupted_ already set.
    if (!gSignal || interrupted_)
        return;
    interrupted_ = true;
    dialogue_.Abort();  // ends a wake under way
    // Before the download has started, or after it has ended, aborting the dialogue is all there
    // is to do.
    if (!started_ || download_.Ended())
        return;
    if (recording_)
        download_.Stop();  // saves what was recorded
    else
        download_.Cancel();
}

DownloadOutcome Readout::Dump() {
    DownloadRequest r;
    r.Silent = true;
    r.Save = true;
    r.TargetBase = a_.Base;
    r.Http = a_.Http;
    r.IdleTimeout = TimeoutMs();
    started_ = true;
    const DownloadOutcome o = download_.Run(r);
    // A time-out counts only for a failed, non-empty readout whose last received text is at least
    // the timeout old. With 60 s, last text at 10000 ms and the end at 75000 ms, 65000 >= 60000
    // gives a time-out.
    timedOut_ = !interrupted_ && o.Result != ModalResult::Ok && !o.Empty &&
                waiter_.Now() - lastReceived_ >= TimeoutMs();
    return o;
}

void Readout::BeginRecording(const DownloadConsoleUi::LiveStart& start) {
    if (interrupted_)
        return;
    Download::LiveEntry e;
    // The type name is parsed and written back out, so whatever form the start lines gave is
    // stored in one form.
    e.Type = ConfigText(ParseChannelCode(start.Type, "D"), 0, false);
    e.InstrumentNo = std::to_string(start.InstrumentNo);
    e.Interval = start.Interval;
    const TDateTime now = clock_.Now();
    e.Date = FormatDateTime(now, "yy-mm-dd");
    e.Time = FormatDateTime(now, "hh-nn-ss");
    if (!download_.AcceptLiveEntry(e, FolderOf(a_.Base))) {
        // Setting failure_ also ends the first wait in Live.
        failure_ = "the recording could not be started";
        return;
    }
    recording_ = true;
    recordingSince_ = waiter_.Now();
    liveLog_ = download_.LiveLogFile();
    ui_.Status("Recording " + e.Type + " no. " + e.InstrumentNo + " every " + e.Interval);
}

std::optional<DownloadOutcome> Readout::Live() {
    DownloadRequest r;
    r.Silent = true;
    r.Save = true;
    r.TargetBase = a_.Base;
    r.Live = true;
    // The entry is accepted from inside the line that completes the
    // instrument's start lines: the measurement right behind them counts.
    ui_.OnLiveStart = [this](const DownloadConsoleUi::LiveStart& s) { BeginRecording(s); };
    download_.Start(r);
    started_ = true;
    // An instrument that comes up in its menu is told to start measuring.
    download_.StartLive();
    lastReceived_ = waiter_.Now();
    // Waits for the recording to start, a failure, a signal, or a silence as long as the timeout;
    // lastReceived_ moves with every text received. The outer limit of ten timeouts (600 s by
    // default) bounds an instrument that keeps talking without ever starting.
    waiter_.WaitUntil(
        [this] {
            return interrupted_ || recording_ || !failure_.empty() ||
                   waiter_.Now() - lastReceived_ >= TimeoutMs();
        },
        waiter_.Now() + 10 * TimeoutMs());
    if (!recording_) {
        if (!interrupted_ && failure_.empty())
            failure_ = "the instrument on " + a_.PortText + " did not start measuring within " +
                       std::to_string(a_.TimeoutSeconds) + " s";
        download_.Cancel();
        return std::nullopt;
    }

    // With --seconds the deadline counts from the accepted entry. Without it there is in practice
    // no deadline, and only the other conditions end the wait.
    const Millis end = a_.Seconds > 0 ? recordingSince_ + Millis{a_.Seconds} * 1000
                                      : std::numeric_limits<Millis>::max() / 2;
    const auto silentTooLong = [this] {
        // Silence is measured from the last completed record, or from the start of recording when
        // no record has come yet.
        const Millis last = ui_.LiveRecords() > 0 ? ui_.LastRecordAt() : recordingSince_;
        return waiter_.Now() - last >= TimeoutMs();
    };
    waiter_.WaitUntil([&] { return download_.Ended() || interrupted_ || silentTooLong(); }, end);
    timedOut_ = !download_.Ended() && !interrupted_ && silentTooLong();
    // Stop is called whatever ended the wait, and it saves what was recorded.
    download_.Stop();
    return download_.Outcome();
}

void Readout::PutInstrumentToSleep(const DownloadOutcome& o) {
    // A page of a converter leaves the instrument alone; nothing to do for
    // an instrument that never answered either.
    if (a_.Http || !anyReceived_)
        return;
    // Clears the abort that a signal may have left on the dialogue before the closing commands are
    // sent.
    dialogue_.ClearAbort();
    if (o.Result != ModalResult::Ok)
        comm_.Write(std::string_view(&kEsc, 1));  // stops a dump under way
    dialogue_.SendAndWait("H", "");               // back to passive mode
}

void Readout::KeepLiveLog(const DownloadOutcome& o) {
    // The download drops its log when it closes; lines it could not save
    // are kept beside the file set instead.
    if (o.Saved || liveLog_.empty())
        return;
    std::error_code ec;
    // For example, base "data/run1" keeps the log as "data/run1-live.txt", replacing a file of
    // that name.
    const std::string kept = a_.Base + "-live.txt";
    if (std::filesystem::exists(liveLog_, ec) &&
        std::filesystem::copy_file(liveLog_, kept,
                                   std::filesystem::copy_options::overwrite_existing, ec))
        Say("the lines received are kept in " + kept);
}

int Readout::Report(const DownloadOutcome& o) {
    ui_.EndLine();
    // A saved readout exits 0 even when a time-out stopped it; the time-out then only adds a
    // message.
    if (o.Saved) {
        if (timedOut_)
            Say("no measurement from " + a_.PortText + " for " + std::to_string(a_.TimeoutSeconds) +
                " s; the recording was stopped");
        std::printf("%d measurements saved to %s.VX8\n", o.Records, o.SavedBase.c_str());
        return 0;
    }
    // The first matching case gives the one message. Errors in the instrument's data come before
    // the run's own reasons, and the download phase is consulted only when nothing else explains
    // the failure.
    if (o.Empty)
        Say(dlmsg::kInstrumentEmpty);
    else if (o.Error || o.DateError)
        Say("the data from the instrument had errors" +
            (o.ErrorCount > 0 ? " (" + std::to_string(o.ErrorCount) + ")" : std::string()) +
            "; nothing was saved");
    else if (!failure_.empty())
        Say(failure_);
    else if (interrupted_)
        Say("interrupted; nothing was saved");
    else if (timedOut_)
        Say("time-out: no data from " + a_.PortText + " for " + std::to_string(a_.TimeoutSeconds) +
            " s; nothing was saved");
    else if (!o.SaveError.empty())
        Say(o.SaveError + "; nothing was saved");
    else if (download_.Phase() == DownloadPhase::Ended)
        Say("fewer than two measurements came; nothing was saved");
    else
        Say("no data read from the instrument on " + a_.PortText);
    return 1;
}

int Readout::Run() {
    const SignalScope signals;
    // This ticker polls the signal flag while the waiter waits, and it is removed on every return
    // path below.
    const Waiter::TickerId ticker = waiter_.AddTicker(20, [this] { OnSignalTick(); });
    if (!OpenPort()) {
        waiter_.RemoveTicker(ticker);
        return 1;
    }
    // Any text from the instrument marks the line as alive. This feeds the time-outs and decides
    // whether PutInstrumentToSleep talks to the instrument.
    dialogue_.Hooks.Text = [this](std::string_view) {
        anyReceived_ = true;
        lastReceived_ = waiter_.Now();
    };
    lastReceived_ = waiter_.Now();
    dialogue_.StartPump();

    std::optional<DownloadOutcome> outcome;
    if (a_.Live)
        outcome = Live();
    else
        outcome = Dump();
    // Live returns nothing, after cancelling, when the recording never started; the download's own
    // outcome is used then.
    const DownloadOutcome o = outcome ? *outcome : download_.Outcome();
    // The order matters: the live log is copied before Close drops it, and the instrument is sent
    // to sleep while the pump still runs and before the port closes.
    KeepLiveLog(o);
    download_.Close();
    PutInstrumentToSleep(o);
    dialogue_.StopPump();
    comm_.Close();
    waiter_.RemoveTicker(ticker);
    return Report(o);
}

}  // namespace

int RunDownload(const std::vector<std::string>& args, bool verbose) {
    std::string error;
    const std::optional<DownloadArgs> a = ParseDownloadArgs(args, error);
    if (!a) {
        std::fprintf(stderr, "vx800 download: %s\n%s", error.c_str(), kDownloadHelp);
        return 2;
    }
    if (a->Help) {
        std::fputs(kDownloadHelp, stdout);
        return 0;
    }
    // The folder is checked before any port is opened, so a readout that could not be saved is
    // never started.
    const std::string folder = FolderOf(a->Base);
    if (!FolderWritable(folder)) {
        Say("cannot write in " + folder);
        return 1;
    }
    Readout readout(*a, verbose);
    return readout.Run();
}

}  // namespace vx::cli
