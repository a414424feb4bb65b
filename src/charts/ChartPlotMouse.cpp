// The mouse on a chart: the left button drags a zoom rectangle (to the
// left: undo zoom), the right button scrolls or, without a drag, asks for
// the popup menu; a double click names the x under the mouse. The page
// decides what each request does to both charts.
#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>

#include "charts/ChartPlot.h"

namespace vx {
namespace {

bool MovedFar(QPoint from, QPoint to) {
    return (to - from).manhattanLength() >= QApplication::startDragDistance();
}

}  // namespace

void ChartPlot::mousePressEvent(QMouseEvent* e) {
    if (dragButton_ != Qt::NoButton)
        return;  // one drag at a time
    dragButton_ = e->button();
    pressPos_ = e->pos();
    dragged_ = false;
    switch (dragButton_) {
        case Qt::LeftButton:
            setCursor(Qt::CrossCursor);
            band_->setGeometry(QRect(pressPos_, QSize()));
            band_->show();
            break;
        case Qt::RightButton:
            setCursor(Qt::ClosedHandCursor);
            pressX_ = xAxis->range();
            pressY_ = yAxis->range();
            break;
        case Qt::MiddleButton:
            // Zooming works along the x axis only.
            setCursor(Qt::SizeHorCursor);
            break;
        default:
            dragButton_ = Qt::NoButton;
            break;
    }
    e->accept();
}

void ChartPlot::mouseMoveEvent(QMouseEvent* e) {
    if (dragButton_ == Qt::NoButton || !(e->buttons() & dragButton_))
        return;
    dragged_ = dragged_ || MovedFar(pressPos_, e->pos());
    if (dragButton_ == Qt::LeftButton)
        band_->setGeometry(QRect(pressPos_, e->pos()).normalized());
    else if (dragButton_ == Qt::RightButton && dragged_)
        PanTo(e->pos());
}

void ChartPlot::PanTo(QPoint pos) {
    const QRect plot = axisRect()->rect();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    // The data follow the mouse: a drag to the right shows smaller x.
    const double dx = (pos.x() - pressPos_.x()) * pressX_.size() / plot.width();
    double dy = (pos.y() - pressPos_.y()) * pressY_.size() / plot.height();
    if (yAxis->rangeReversed())
        dy = -dy;
    emit panDragged(pressX_.lower - dx, pressX_.upper - dx, pressY_.lower + dy, pressY_.upper + dy);
}

void ChartPlot::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != dragButton_ || dragButton_ == Qt::NoButton)
        return;
    const Qt::MouseButton button = dragButton_;
    dragButton_ = Qt::NoButton;
    unsetCursor();
    dragged_ = dragged_ || MovedFar(pressPos_, e->pos());
    if (button == Qt::LeftButton) {
        band_->hide();
        if (!dragged_)
            return;
        if (e->pos().x() < pressPos_.x()) {
            emit undoZoomDragged();
            return;
        }
        const double y1 = yAxis->pixelToCoord(pressPos_.y());
        const double y2 = yAxis->pixelToCoord(e->pos().y());
        emit zoomDragged(xAxis->pixelToCoord(pressPos_.x()), xAxis->pixelToCoord(e->pos().x()),
                         std::min(y1, y2), std::max(y1, y2));
    } else if (button == Qt::RightButton && !dragged_) {
        emit popupRequested(mapToGlobal(e->pos()));
    }
}

void ChartPlot::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && axisRect()->rect().contains(e->pos()))
        emit doubleClickedAt(xAxis->pixelToCoord(e->pos().x()));
}

}  // namespace vx
