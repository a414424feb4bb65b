/*
 * Builds the overlay legend as a framed column of rows, one per curve, each a small colour swatch
 * beside the curve's legend text. SetCurves rebuilds the whole column on every call and keeps the
 * texts, in order, for Lines.
 */
#include "charts/OverlayLegend.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vx {

OverlayLegend::OverlayLegend(QWidget* parent) : QFrame(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("OverlayLegend"));
    setFrameShape(QFrame::StyledPanel);
    layout_->setContentsMargins(6, 3, 6, 3);
    layout_->setSpacing(1);
}

void OverlayLegend::SetCurves(const std::vector<OverlayCurve>& curves) {
    // Old rows are taken out and deleted, widgets and layout items alike, before the new ones go
    // in, so repeated calls never pile rows up.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    lines_.clear();
    for (const OverlayCurve& c : curves) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* swatch = new QLabel(row);
        QPixmap colour(24, 8);
        colour.fill(QColor(c.Colour.R, c.Colour.G, c.Colour.B));
        swatch->setPixmap(colour);
        const QString text = QString::fromStdString(c.Legend);
        h->addWidget(swatch);
        h->addWidget(new QLabel(text, row), 1);
        layout_->addWidget(row);
        lines_ << text;
    }
}

}  // namespace vx
