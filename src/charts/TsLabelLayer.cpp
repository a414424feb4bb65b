/*
 * Draws the T-S diagram's depth labels as a QCustomPlot layerable. Each drawing first converts
 * every series point to pixels through the axes, then hands these pixels, the marks and the axis
 * rectangle to PlaceTsLabels. It then draws each label as a leader line from its anchor, with the
 * depth number at the line's far end. Labels are worked out only while drawing, so Labels shows
 * the result of the last drawing.
 */
#include "charts/TsLabelLayer.h"

#include "charts/FastLineSeries.h"

namespace vx {

TsLabelLayer::TsLabelLayer(QCustomPlot* plot, const FastLineSeries& series, const QCPAxis& xAxis,
                           const QCPAxis& yAxis)
    : QCPLayerable(plot), series_(series), xAxis_(xAxis), yAxis_(yAxis) {}

void TsLabelLayer::ClearMarks() {
    marks_.clear();
    labels_.clear();
}

void TsLabelLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeItems);
}

void TsLabelLayer::Place() {
    labels_.clear();
    // With no marks there is nothing to place; the labels were cleared above, so none are drawn.
    if (marks_.empty())
        return;
    const int n = series_.Count();
    // resize keeps the buffer's capacity from one drawing to the next.
    pixels_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QPointF p = series_.Point(i);
        pixels_[static_cast<std::size_t>(i)] = {xAxis_.coordToPixel(p.x()),
                                                yAxis_.coordToPixel(p.y())};
    }
    const QRect r = xAxis_.axisRect()->rect();
    const PixelRect plot{static_cast<double>(r.left()), static_cast<double>(r.top()),
                         static_cast<double>(r.right()), static_cast<double>(r.bottom())};
    labels_ = PlaceTsLabels(pixels_, marks_, plot);
}

void TsLabelLayer::draw(QCPPainter* painter) {
    Place();
    painter->setPen(colour_);
    painter->setFont(mParentPlot->font());
    const QFontMetrics fm(painter->font());
    for (const TsLabel& l : labels_) {
        const QPointF anchor(l.Anchor.X, l.Anchor.Y);
        const QPointF end(l.Offset.X, l.Offset.Y);
        painter->drawLine(anchor, end);
        // The text starts at the end of the line, away from the point.
        const QString text = QString::number(l.Depth);
        const double w = fm.horizontalAdvance(text);
        // The text goes to the left of the line's end when the line runs left, and above the end,
        // with its baseline raised by the descent, when the line runs up, so the text points away
        // from the point.
        const double x = end.x() < anchor.x() ? end.x() - w : end.x();
        const double y = end.y() < anchor.y() ? end.y() - fm.descent() : end.y() + fm.ascent();
        painter->drawText(QPointF(x, y), text);
    }
}

}  // namespace vx
