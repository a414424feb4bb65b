/*
 * Lays out and draws the footer row. Its height is one font line per right-hand line, at least
 * one, plus margins. The left text starts at the plot area's left edge, and each right line ends
 * at the plot area's right edge.
 */
#include "charts/ChartFooter.h"

#include <algorithm>

namespace vx {

ChartFooter::ChartFooter(QCustomPlot* plot, const QCPAxisRect& axisRect)
    : QCPLayoutElement(plot), axisRect_(axisRect), font_(plot->font()) {
    setMargins(QMargins(0, 0, 0, 2));
    // With automatic margins off, the 2-pixel bottom margin set above stays as given.
    setAutoMargins(QCP::msNone);
}

int ChartFooter::LineCount() const {
    return std::max(1, static_cast<int>(right_.size()));
}

QSize ChartFooter::minimumOuterSizeHint() const {
    const QFontMetrics fm(font_);
    return {0, LineCount() * fm.height() + mMargins.top() + mMargins.bottom()};
}

QSize ChartFooter::maximumOuterSizeHint() const {
    return {QWIDGETSIZE_MAX, minimumOuterSizeHint().height()};
}

void ChartFooter::draw(QCPPainter* painter) {
    const QFontMetrics fm(font_);
    painter->setFont(font_);
    painter->setPen(colour_);
    const QRect plot = axisRect_.rect();
    const int top = mRect.top();
    if (!left_.isEmpty())
        painter->drawText(QRect(plot.left(), top, plot.width(), fm.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, left_);
    int y = top;
    for (const QString& line : right_) {
        // With the extra pixel and the +1 below, the rect's right edge equals plot.right(),
        // because QRect's right is left + width - 1.
        const int width = fm.horizontalAdvance(line) + 1;
        painter->drawText(QRect(plot.right() - width + 1, y, width, fm.height()),
                          Qt::AlignRight | Qt::AlignVCenter, line);
        y += fm.height();
    }
}

}  // namespace vx
