/*
 * A QCustomPlot layerable on the "axes" layer that draws what the caller has filled into Lines,
 * TitlesShown, FootText and FootAt. On each replot it draws each line in its colour, optionally
 * its title ending at TitleRight, and then the foot text.
 */
#include "multigraph/AxisDecorations.h"

#include <QFontMetrics>

namespace vx {

AxisDecorations::AxisDecorations(QCustomPlot* plot) : QCPLayerable(plot, QStringLiteral("axes")) {}

void AxisDecorations::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeAxes);
}

void AxisDecorations::draw(QCPPainter* painter) {
    painter->setFont(mParentPlot->font());
    const QFontMetrics fm(mParentPlot->font());
    for (const Line& l : Lines) {
        painter->setPen(QPen(l.Colour, 1));
        painter->drawLine(QLineF(l.X1, l.Y, l.X2, l.Y));
        if (TitlesShown && !l.Title.isEmpty()) {
            const double w = fm.horizontalAdvance(l.Title);
            // Shifting by half of ascent minus descent centres the title vertically on the axis
            // line.
            const double baseline = l.Y + (fm.ascent() - fm.descent()) / 2.0;
            painter->drawText(QPointF(l.TitleRight - w, baseline), l.Title);
        }
    }
    if (!FootText.isEmpty()) {
        painter->setPen(mParentPlot->palette().color(QPalette::WindowText));
        painter->drawText(FootAt, FootText);
    }
}

}  // namespace vx
