// The bands of colour that mark the parts of the cast behind a chart's line.
#include "charts/ChartPlot.h"

namespace vx {
namespace {

constexpr const char* kCastLayer = "castparts";

}  // namespace

QColor ChartPlot::CastMarkColour(CastMarkKind kind) {
    // Light enough that the line stays the thing to look at.
    switch (kind) {
        case CastMarkKind::Soak:
            return QColor(255, 210, 0, 70);
        case CastMarkKind::Down:
            return QColor(30, 120, 255, 40);
        case CastMarkKind::Up:
            return QColor(0, 170, 60, 40);
        case CastMarkKind::Loop:
        default:
            return QColor(230, 30, 30, 90);
    }
}

void ChartPlot::SetCastMarks(const std::vector<CastMark>& marks) {
    for (QCPItemRect* band : castBands_)
        removeItem(band);
    castBands_.clear();
    castMarks_ = marks;
    if (!layer(QString::fromLatin1(kCastLayer)))
        addLayer(QString::fromLatin1(kCastLayer), layer(QStringLiteral("grid")), limBelow);
    for (const CastMark& m : marks) {
        auto* band = new QCPItemRect(this);
        band->setLayer(QString::fromLatin1(kCastLayer));
        band->setClipToAxisRect(true);
        for (QCPItemPosition* corner : {band->topLeft, band->bottomRight}) {
            corner->setTypeX(QCPItemPosition::ptPlotCoords);
            corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
        band->topLeft->setCoords(m.From, 0);
        band->bottomRight->setCoords(m.To, 1);
        band->setPen(Qt::NoPen);
        band->setBrush(CastMarkColour(m.Kind));
        band->setSelectable(false);
        castBands_.push_back(band);
    }
    // Only the picture changes: the axes stay as they were rounded.
    replot(rpQueuedRefresh);
}

}  // namespace vx
