/*
 * Shared pieces for the painted text views. PaintBox hands its paint event and rect to a callback,
 * and PaintTextViewFrame fills a box with the Base colour and draws a sunken border around it.
 * ScrollByKey turns paging, Home/End and arrow keys into slider actions, and ScrollByWheel moves a
 * bar one position per wheel event.
 */
#include "views/TextViewParts.h"

#include <qdrawutil.h>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace vx {

PaintBox::PaintBox(std::function<void(QPainter&, const QRect&)> paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)) {
    // Qt skips erasing the background, so the callback is expected to cover its whole rect, as
    // PaintTextViewFrame does with fillRect.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_(p, rect());
}

void PaintTextViewFrame(QPainter& p, const QRect& box, const QPalette& palette) {
    p.fillRect(box, palette.color(QPalette::Base));
    // The true argument makes the panel sunken, and the border is kTextViewPenWidth pixels wide.
    qDrawShadePanel(&p, box, palette, true, kTextViewPenWidth);
}

bool ScrollByKey(QScrollBar& bar, const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_PageUp:
            // triggerAction uses the bar's page step, stays within its range and emits
            // valueChanged.
            bar.triggerAction(QAbstractSlider::SliderPageStepSub);
            return true;
        case Qt::Key_PageDown:
            bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
            return true;
        case Qt::Key_Home:
            bar.triggerAction(QAbstractSlider::SliderToMinimum);
            return true;
        case Qt::Key_End:
            bar.triggerAction(QAbstractSlider::SliderToMaximum);
            return true;
        case Qt::Key_Up:
            bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
            return true;
        case Qt::Key_Down:
            bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return true;
        default:
            return false;
    }
}

void ScrollByWheel(QScrollBar& bar, QWheelEvent& e) {
    const int dy = e.angleDelta().y();
    // An ignored event goes on to the parent widget, for example a purely horizontal wheel.
    if (dy == 0) {
        e.ignore();
        return;
    }
    // The event is accepted even when the bar is disabled, so it stops here.
    e.accept();
    if (bar.isEnabled())
        bar.setValue(bar.value() + (dy > 0 ? -1 : 1));
}

}  // namespace vx
