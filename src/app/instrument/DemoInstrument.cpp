/*
 * Runs the instrument simulator as a child process and points the instrument link at the
 * pseudo-terminal it names. Start first calls Stop, finds the program, starts it and waits until
 * it prints its terminal path on standard output. It then binds the port number to that path,
 * saving any earlier binding, and reconfigures the link after saving its settings. Stop undoes
 * these steps: link settings first, then the port binding, then the process, with terminate
 * followed by kill after a grace period. Fail records the reason and calls Stop, so a Start that
 * fails part way does not leave the link, binding or process changed.
 */
#include "app/instrument/DemoInstrument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef __linux__
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace vx {

namespace {

// Program name looked up beside the application and on the PATH when no program is given.
constexpr const char* kProgramName = "vx800sim";
// Start of the stdout line in which the simulator names its terminal; the path follows up to the
// newline.
constexpr const char* kPtyPrefix = "vx800sim: pty ";
// Grace period for terminate and again for kill, so Stop can block for up to about six seconds.
constexpr int kStopGraceMs = 3000;

// A path counts only when it is a regular file with execute permission.
bool Executable(const QString& path) {
    const QFileInfo f(path);
    return f.isFile() && f.isExecutable();
}

}  // namespace

DemoInstrument::DemoInstrument(PortMap& ports, InstrumentPort& comm, Waiter& waiter, QObject* parent)
    : QObject(parent), ports_(ports), comm_(comm), waiter_(waiter) {
    // The simulator's complaints go where ours go.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Only an exit that Stop did not cause is reported through ended.
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        if (!stopping_)
            emit ended(code);
    });
}

DemoInstrument::~DemoInstrument() {
    Stop();
}

QString DemoInstrument::FindSimulator(const QString& given) {
    // A given path is never replaced by a search: if it is not executable the result is empty.
    if (!given.isEmpty())
        return Executable(given) ? given : QString();
    const QString name = QString::fromLatin1(kProgramName);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (Executable(beside))
        return beside;
    return QStandardPaths::findExecutable(name);
}

bool DemoInstrument::Start(const Options& options) {
    // Stopping first means a second Start puts back what the first one changed before it saves
    // anything new.
    Stop();
    error_.clear();
    pty_.clear();
    out_.clear();
    const QString program = FindSimulator(options.Program);
    if (program.isEmpty()) {
        Fail(options.Program.isEmpty()
                 ? QStringLiteral("The instrument simulator %1 was not found in %2 or on the PATH")
                       .arg(QString::fromLatin1(kProgramName),
                            QCoreApplication::applicationDirPath())
                 : QStringLiteral("The instrument simulator %1 is not an executable program")
                       .arg(options.Program));
        return false;
    }
    QStringList args{QStringLiteral("instrument"), QStringLiteral("--pty"),
                     QStringLiteral("--baud"), QString::number(kBaud)};
    args += options.Arguments;
    // The child-process modifier has to be set before start to apply to this launch.
    EndWithUs();
    process_.start(program, args, QIODevice::ReadOnly);
    // StartTimeout bounds both the launch and, below, the wait for the terminal's name.
    if (!process_.waitForStarted(static_cast<int>(options.StartTimeout))) {
        Fail(QStringLiteral("Cannot start %1: %2").arg(program, process_.errorString()));
        return false;
    }
    // The simulator names its terminal first thing; the waiter keeps the
    // window alive meanwhile.
    waiter_.WaitFor([this] { return ReadPty() || !Running(); }, options.StartTimeout);
    // An empty path means either the simulator is still running but said nothing, or it has ended;
    // the message tells which.
    if (pty_.isEmpty()) {
        Fail(Running() ? QStringLiteral("%1 did not name its pseudo-terminal").arg(program)
                       : QStringLiteral("%1 ended at start (exit code %2)")
                             .arg(program)
                             .arg(process_.exitCode()));
        return false;
    }

    port_ = options.Port;
    // Any earlier binding of this port number is saved so Stop can restore it; without one, Stop
    // unbinds the port.
    previousBinding_.reset();
    if (const auto it = ports_.Bindings().find(port_); it != ports_.Bindings().end())
        previousBinding_ = it->second;
    ports_.Bind(port_, pty_.toStdString());
    // previous_ is set before the link is changed, so the Fail below, through Stop, restores the
    // settings even when Open fails.
    previous_ = comm_.Properties();
    CommProperties p = comm_.Properties();
    p.UseIP = false;
    p.Port = static_cast<std::uint8_t>(port_);
    p.Baud = kBaud;
    p.Parity = 'n';
    p.Wlen = 8;
    p.StopB = 0;
    p.XonXoff = false;  // the simulator takes XOFF/XON as characters of its own
    // The link is closed before its settings change, and reopened only by Open below.
    comm_.Close();
    comm_.SetProperties(p);
    if (!comm_.Open()) {
        Fail(QStringLiteral("Cannot open the simulator's terminal %1").arg(pty_));
        return false;
    }
    return true;
}

void DemoInstrument::EndWithUs() {
#ifdef __linux__
    // Our destructor stops the simulator, but a SIGTERM or a crash ends us
    // without it: the kernel then sends the simulator a SIGTERM of its own.
    // Runs in the child between fork and exec, so only async-signal-safe calls.
    const pid_t parent = getpid();
    // Asks the kernel to send SIGTERM to the child when the parent ends; if the parent has already
    // ended, the child exits at once.
    process_.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // We may have ended before the request took hold.
        if (getppid() != parent)
            _exit(1);
    });
#endif
}

bool DemoInstrument::ReadPty() {
    // Waits at most 10 ms per call; out_ collects output across calls, so a line split over
    // several reads is still found.
    process_.waitForReadyRead(10);
    out_ += process_.readAllStandardOutput();
    const QByteArray prefix(kPtyPrefix);
    const qsizetype at = out_.indexOf(prefix);
    if (at < 0)
        return false;
    // Only a complete line counts: without a newline after the prefix the path may still be
    // arriving.
    const qsizetype end = out_.indexOf('\n', at);
    if (end < 0)
        return false;
    const qsizetype from = at + prefix.size();
    // The path is the text between the prefix and the newline, trimmed; "vx800sim: pty
    // /dev/pts/5\n" gives "/dev/pts/5".
    pty_ = QString::fromLocal8Bit(out_.mid(from, end - from)).trimmed();
    return !pty_.isEmpty();
}

void DemoInstrument::Fail(const QString& why) {
    error_ = why;
    Stop();
}

void DemoInstrument::Stop() {
    // previous_ is set only once Start has reached the link, so stopping something that never got
    // that far skips this step.
    if (previous_) {
        comm_.Close();
        comm_.SetProperties(*previous_);
        previous_.reset();
    }
    // A port_ of 0 means no binding was made.
    if (port_ != 0) {
        if (previousBinding_)
            ports_.Bind(port_, *previousBinding_);
        else
            ports_.Unbind(port_);
        previousBinding_.reset();
        port_ = 0;
    }
    if (Running()) {
        // stopping_ keeps the finished handler from emitting ended while this stop waits for the
        // process to end.
        stopping_ = true;
        process_.terminate();
        if (!process_.waitForFinished(kStopGraceMs)) {
            process_.kill();
            process_.waitForFinished(kStopGraceMs);
        }
        stopping_ = false;
    }
}

}  // namespace vx
