/*
 * Maps a lamp state to its fill colour, builds the port label texts and paints the lamp. With a
 * source function, a timer asks it every kPollMs and repaints only when the state changes; without
 * one, only SetLamp changes the colour.
 */
#include "app/instrument/LampWidget.h"

#include <QPainter>

namespace vx {

// Red, and any value the switch does not list, falls through to the red return below.
QColor LampColour(Lamp lamp) {
    switch (lamp) {
        case Lamp::Green:
            return QColor(0, 160, 0);
        case Lamp::Yellow:
            return QColor(230, 200, 0);
        case Lamp::Red:
            break;
    }
    return QColor(210, 0, 0);
}

QString InstCommLabel(const InstrumentPort& comm, const DemoPort& demo) {
    if (comm.UseIP())
        return QString::fromStdString(comm.IPaddress());
    // Port 0 means no demo, so a real port 0 never gets the demo label; with demo {3,
    // "/dev/pts/3"} and port 3 the label reads "Inst: /dev/pts/3 (demo)".
    if (demo.Port != 0 && comm.Port() == demo.Port)
        return QStringLiteral("Inst: %1 (demo)").arg(demo.Device);
    return QStringLiteral("Inst: Com%1").arg(comm.Port());
}

QString AuxCommLabel(const InstrumentPort& comm) {
    if (comm.UseIP())
        return QString::fromStdString(comm.IPaddress());
    if (comm.Port() == 0)
        return QStringLiteral("Aux: Disabled");
    QString text = QStringLiteral("Aux: Com%1").arg(comm.Port());
    if (comm.SendUDP())
        text += QStringLiteral("/UDP");
    return text;
}

LampWidget::LampWidget(std::function<Lamp()> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
    setFixedSize(sizeHint());
    if (source_) {
        timer_.setInterval(kPollMs);
        connect(&timer_, &QTimer::timeout, this, &LampWidget::Poll);
        timer_.start();
        // Polled once at once, so the lamp does not show red for the first 100 ms.
        Poll();
    }
}

void LampWidget::SetLamp(Lamp lamp) {
    // An unchanged state causes no repaint, so the 100 ms poll costs nothing while the link is
    // steady.
    if (lamp == lamp_)
        return;
    lamp_ = lamp;
    update();
}

void LampWidget::Poll() {
    if (source_)
        SetLamp(source_());
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(LampColour(lamp_));
    // The 1 px inset keeps the 1 px outline inside the widget so it is not clipped.
    p.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

}  // namespace vx
