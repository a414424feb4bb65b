// The chart's mouse: zoom and axis ends with the left button, pan and the
// menu with the right.
#include <QMouseEvent>
#include <QRubberBand>

#include "multigraph/MultigraphChart.h"

namespace vx {
namespace {

// A press that moves less than this is a click.
constexpr int kClickSlop = 3;

}  // namespace

void MultigraphChart::mousePressEvent(QMouseEvent* e) {
    // The press position is the origin for the click slop, the zoom rectangle and the pan
    // distance.
    pressAt_ = e->position().toPoint();
    moved_ = false;
    drag_ = Drag::None;
    if (e->button() == Qt::LeftButton) {
        // With wide graphs, a press in an axis band grabs whichever end of that axis' span is
        // nearer the press.
        if (const auto c = AxisInBandAt(pressAt_)) {
            drag_ = Drag::AxisEnd;
            dragCurve_ = *c;
            dragEnd_ = NearerEnd(spans_[CurveIndex(*c)], PercentOfWidth(pressAt_.x()));
        } else if (axisRect()->rect().contains(pressAt_)) {
            drag_ = Drag::Zoom;
            // The rubber band is created on the first zoom and reused after that.
            if (!rubber_)
                rubber_ = new QRubberBand(QRubberBand::Rectangle, this);
            rubber_->setGeometry(QRect(pressAt_, QSize()));
            rubber_->show();
        }
    } else if (e->button() == Qt::RightButton) {
        drag_ = Drag::Pan;
        // The pan starts from this snapshot, so every move is measured from the press and moves do
        // not add up.
        panFrom_ = vertical_;
    }
    e->accept();
}

void MultigraphChart::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // Once the pointer leaves the slop, the press counts as a drag until the next press.
    if ((at - pressAt_).manhattanLength() > kClickSlop)
        moved_ = true;
    switch (drag_) {
        case Drag::AxisEnd:
            MoveAxisEnd(dragCurve_, dragEnd_, PercentOfWidth(at.x()));
            break;
        case Drag::Zoom:
            rubber_->setGeometry(QRect(pressAt_, at).normalized());
            break;
        case Drag::Pan: {
            const double height = axisRect()->rect().height();
            if (height > 0 && moved_) {
                const AxisBounds& b = panFrom_.Bounds;
                // Depth grows downwards: dragging down brings shallower water into view.
                const double delta = -(at.y() - pressAt_.y()) * (b.Max - b.Min) / height;
                // For example, a 400 px plot showing 0 to 200 moves 0.5 per pixel, so a 40 px drag
                // down gives a delta of -20.
                vertical_ = PanVerticalAxis(panFrom_, delta, VerticalDataExtent());
                Redraw();
            }
            break;
        }
        case Drag::None:
            break;
    }
    e->accept();
}

void MultigraphChart::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const Drag was = drag_;
    drag_ = Drag::None;
    if (was == Drag::Zoom) {
        rubber_->hide();
        const int dy = at.y() - pressAt_.y();
        // A downward drag beyond the slop zooms between the press and release values, an upward
        // drag restores the automatic range, and anything within the slop does nothing.
        if (dy > kClickSlop)
            ZoomVertical(yAxis->pixelToCoord(pressAt_.y()), yAxis->pixelToCoord(at.y()));
        else if (dy < -kClickSlop)
            UndoZoom();
    } else if (was == Drag::Pan && !moved_) {
        // A right press that never left the slop asks for the menu at the screen position of the
        // release.
        emit menuRequested(e->globalPosition().toPoint());
    }
    e->accept();
}

}  // namespace vx
