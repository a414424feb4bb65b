/*
 * Measures and paints the list heading bar. ListSectionWidths turns the columns and font metrics
 * into pixel widths, and SetSections turns those widths into cumulative right edges. sizeHint and
 * paintEvent then draw from those edges through the current style, so section c spans from the
 * previous edge to its own.
 */
#include "views/ListHeading.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

namespace vx {

std::vector<int> ListSectionWidths(const std::vector<Column>& columns, const QFontMetrics& fm) {
    std::vector<int> widths;
    widths.reserve(columns.size());
    // One pixel more than a "0" per character: an advance of 7 px and a Width of 8 give 64 px,
    // unless the heading with its blanks is wider.
    const int digit = fm.horizontalAdvance(QLatin1Char('0')) + 1;
    for (const Column& c : columns) {
        const QString heading = QString::fromStdString(c.Info.ShortHeading) + QStringLiteral("   ");
        widths.push_back(std::max(fm.horizontalAdvance(heading), c.Info.Width * digit));
    }
    return widths;
}

ListHeading::ListHeading(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ListHeading::SetSections(const QStringList& headings, const std::vector<int>& widths) {
    headings_ = headings;
    rights_.clear();
    int x = 0;
    // rights_ holds running sums: widths 40, 60 and 50 give edges 40, 100 and 150.
    for (int w : widths)
        rights_.push_back(x += w);
    // The total width has changed, so the layout is told to ask sizeHint again.
    updateGeometry();
    update();
}

QSize ListHeading::sizeHint() const {
    QStyleOptionHeader opt;
    opt.initFrom(this);
    // A sample with both an ascender and a descender gives the style a full-height section. Only
    // the height of the result is used; the width comes from the last edge.
    opt.text = QStringLiteral("Hy");
    const QSize text = fontMetrics().size(Qt::TextSingleLine, opt.text);
    const QSize s = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, text, this);
    return {rights_.empty() ? s.width() : rights_.back(), s.height()};
}

void ListHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    int left = 0;
    for (int c = 0; c < SectionCount(); ++c) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = QRect(left, 0, rights_[c] - left, height());
        opt.text = headings_.value(c);
        opt.textAlignment = Qt::AlignCenter;
        opt.section = c;
        opt.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        left = rights_[c];
    }
    // The rest of the bar, past the last column.
    if (left < width()) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = QRect(left, 0, width() - left, height());
        style()->drawControl(QStyle::CE_HeaderEmptyArea, &opt, &p, this);
    }
}

}  // namespace vx
