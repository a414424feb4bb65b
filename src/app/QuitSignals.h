// The signals that ask a program to end (SIGTERM from a shutdown or a
// service manager, SIGINT, SIGHUP when the terminal goes) turned into a Qt
// signal, so that the program ends the way its Exit command does: the
// remembered settings written, the instrument links closed.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace vx {

class QuitSignals final : public QObject {
    Q_OBJECT
  public:
    // One instance per process, made right after the application object.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the handlers are in place.
    bool Installed() const { return notifier_ != nullptr; }
    // A signal has been taken (perhaps by events processed before the
    // program's main loop ran, when quitting that loop did nothing).
    bool Received() const { return received_ != 0; }

  signals:
    // From the event loop, once per signal.
    void quitRequested(int signalNumber);

  private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

}  // namespace vx
