/*
 * Draws the T-S diagram's isopycnals as a layerable on the plot's "grid" layer. Set stores the
 * density scale and the spacing. Each draw traces the lines for the present axis ranges with
 * TraceIsopycnals, draws them dashed in pixels, then labels those marked for a label. Because the
 * lines are traced again on every draw, zooming and scrolling need no call to Set. lines_ holds
 * the last traced lines and is empty without a scale or a positive step.
 */
#include "charts/IsopycnalLayer.h"

#include <cmath>

namespace vx {
namespace {

const QColor kLineColour(150, 150, 150);
const QColor kTextColour(90, 90, 90);

}  // namespace

IsopycnalLayer::IsopycnalLayer(QCustomPlot* plot, const QCPAxis& xAxis, const QCPAxis& yAxis)
    : QCPLayerable(plot, QStringLiteral("grid")), xAxis_(xAxis), yAxis_(yAxis) {}

void IsopycnalLayer::Set(std::optional<DensityScale> scale, double step) {
    scale_ = scale;
    step_ = step;
    // !(step_ > 0) also catches 0, negative steps and NaN.
    if (!scale_ || !(step_ > 0))
        lines_.clear();
}

void IsopycnalLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeItems);
}

QRect IsopycnalLayer::clipRect() const {
    // Clipped to the axis rect, so the parts of lines outside the plotted area do not show.
    return xAxis_.axisRect()->rect();
}

void IsopycnalLayer::draw(QCPPainter* painter) {
    lines_.clear();
    if (!scale_ || !(step_ > 0))
        return;
    const QCPRange x = xAxis_.range(), y = yAxis_.range();
    lines_ = TraceIsopycnals(*scale_, {x.lower, x.upper, y.lower, y.upper}, step_);
    painter->setPen(QPen(kLineColour, 0, Qt::DashLine));
    QPolygonF run;
    for (const Isopycnal& line : lines_) {
        // k runs one past the end to flush the last run. A NaN splits a line into separate
        // polylines, and a run of one point is dropped. For example, X = {1, 2, NaN, 3} draws one
        // polyline of 2 points and nothing for the last point.
        for (std::size_t k = 0; k <= line.X.size(); ++k) {
            if (k == line.X.size() || std::isnan(line.X[k])) {
                if (run.size() > 1)
                    painter->drawPolyline(run);
                run.clear();
                continue;
            }
            run.append({xAxis_.coordToPixel(line.X[k]), yAxis_.coordToPixel(line.Y[k])});
        }
    }
    painter->setPen(kTextColour);
    painter->setFont(mParentPlot->font());
    std::vector<QRectF> taken;
    for (const Isopycnal& line : lines_)
        DrawLabel(painter, line, taken);
}

void IsopycnalLayer::DrawLabel(QCPPainter* painter, const Isopycnal& line,
                               std::vector<QRectF>& taken) const {
    if (!line.Labelled)
        return;
    const QRectF area = clipRect();
    const QString text = QString::fromStdString(line.Text);
    const QFontMetricsF fm(painter->font());
    // 4 pixels wider than the text, for padding.
    QRectF box(0, 0, fm.horizontalAdvance(text) + 4, fm.height());
    // Beside the line's point, moved inside the plot where it would leave it.
    const QPointF at(xAxis_.coordToPixel(line.LabelX), yAxis_.coordToPixel(line.LabelY));
    // The box starts 2 px right of and below the point. If it crosses the right edge it moves left
    // of the point; if it crosses the bottom, it moves above it.
    box.moveTopLeft(at + QPointF(2, 2));
    if (box.right() > area.right())
        box.moveRight(at.x() - 2);
    if (box.bottom() > area.bottom())
        box.moveBottom(at.y() - 2);
    // The first label drawn wins, so the order of lines_ decides which of two overlapping labels
    // shows.
    for (const QRectF& other : taken)
        if (other.intersects(box))
            return;  // the neighbour's label says enough
    taken.push_back(box);
    painter->drawText(box, Qt::AlignCenter, text);
}

}  // namespace vx
