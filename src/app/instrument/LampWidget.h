// A port lamp: a small round light in the colour of a link's state (red
// closed, yellow connecting, green open), and the label text that names
// the port. The instrument page shows one; the main window may put more
// in its status bar.
#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "link/Dialogue.h"
#include "link/InstrumentPort.h"

namespace vx {

QColor LampColour(Lamp lamp);

// The port number the demo instrument took and the device behind it (the
// simulator's pseudo-terminal); port 0: no demo instrument.
struct DemoPort {
    int Port = 0;
    QString Device;
};

// "Inst: Com3", or the IP address when the link uses IP. The demo's port is
// a made-up number, so it is named by its device: "Inst: /dev/pts/3 (demo)".
QString InstCommLabel(const InstrumentPort& comm, const DemoPort& demo = {});
// "Aux: Com2" ("/UDP" appended when it sends UDP), "Aux: Disabled", or the IP address.
QString AuxCommLabel(const InstrumentPort& comm);

class LampWidget : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPollMs = 100;

    // `source` is asked every kPollMs (e.g. the dialogue's InstLamp); without
    // one the lamp shows what SetLamp gives it.
    explicit LampWidget(std::function<Lamp()> source = {}, QWidget* parent = nullptr);

    void SetLamp(Lamp lamp);
    Lamp Current() const { return lamp_; }
    // Asks the source now.
    void Poll();
    QSize sizeHint() const override { return {14, 14}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<Lamp()> source_;
    Lamp lamp_ = Lamp::Red;
    QTimer timer_;
};

}  // namespace vx
