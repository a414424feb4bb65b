// The demo mode's instrument: the simulator program ("vx800sim instrument
// --pty") as a child process on a pseudo-terminal, with the instrument link
// pointed at it through a port number bound to that terminal.
//
// A child process rather than the simulator on a thread of our own: it
// cannot take the desktop program down with it, it stops cleanly on SIGTERM,
// and it is the same program a user can run by hand against the same build.
// It ends with the desktop program however that ends (a parent-death signal).
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "link/PortMap.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"

namespace vx {

class DemoInstrument : public QObject {
    Q_OBJECT
  public:
    // The port number the demo takes: the last one, far from real devices.
    static constexpr int kDemoPort = PortMap::kLastPort;
    // The simulator paces its output at this speed; the link uses it too.
    static constexpr std::uint32_t kBaud = 9600;

    struct Options {
        // The simulator program; empty: "vx800sim" beside the running
        // program, else on the PATH.
        QString Program;
        // More arguments for "vx800sim instrument --pty" (--casts 2, --fault ...).
        QStringList Arguments;
        int Port = kDemoPort;
        // How long the simulator may take to name its terminal.
        Millis StartTimeout = 10000;
    };

    DemoInstrument(PortMap& ports, InstrumentPort& comm, Waiter& waiter, QObject* parent = nullptr);
    ~DemoInstrument() override;

    // Starts the simulator and opens the link to it; false with Error() set
    // when either fails (nothing is left running then).
    bool Start(const Options& options);
    bool Start() { return Start(Options{}); }
    // Closes the link, gives it back its earlier settings and stops the
    // simulator. Also done at destruction.
    void Stop();

    bool Running() const { return process_.state() != QProcess::NotRunning; }
    const QString& PtyPath() const { return pty_; }
    const QString& Error() const { return error_; }

    // The simulator program to run: `given` when it is executable, else the
    // one beside the running program, else the one on the PATH; empty when
    // there is none.
    static QString FindSimulator(const QString& given = QString());

  signals:
    // The simulator ended by itself (it crashed or was killed).
    void ended(int exitCode);

  private:
    // Asks for the simulator to be ended when this process ends.
    void EndWithUs();
    bool ReadPty();
    void Fail(const QString& why);

    PortMap& ports_;
    InstrumentPort& comm_;
    Waiter& waiter_;
    QProcess process_;
    QByteArray out_;
    QString pty_;
    QString error_;
    int port_ = 0;
    std::optional<CommProperties> previous_;
    std::optional<std::string> previousBinding_;
    bool stopping_ = false;
};

}  // namespace vx
