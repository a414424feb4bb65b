/*
 * Shows the list as a widget: a ListHeading, an averages strip and a row canvas are stacked in a
 * grid, with one vertical scroll bar beside all three. Refresh rebuilds ListRows from the view
 * state and derives each column's value edge from the heading. PaintRows, PageRows and the tool
 * tips each start a page at the bar value times ScrollFactor and place the texts that ListRows
 * produced. Keys and the wheel only move the bar, and the bar's valueChanged repaints the canvas.
 */
#include "views/ListView.h"

#include <QAction>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

#include "graphs/QcStyle.h"
#include "views/ListHeading.h"
#include "views/PageClipboard.h"
#include "views/TextViewParts.h"

namespace vx {
namespace {

constexpr int kPenWidth = kTextViewPenWidth;

// UTF-8 into a QString whose buffer is kept from cell to cell, so painting
// a page allocates nothing. Cells hold one- and two-byte sequences (digits,
// "°"); anything longer takes the general conversion.
void AssignUtf8(QString& out, const std::string& text) {
    // The UTF-16 result is never longer than the byte count, so sizing to it first lets the loop
    // write in place and shrink at the end.
    out.resize(static_cast<qsizetype>(text.size()));
    QChar* d = out.data();
    qsizetype n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            d[n++] = QChar(static_cast<char16_t>(c));
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[++i]);
            // The five low bits of the lead byte go above the six low bits of the next byte, which
            // is the two-byte UTF-8 form.
            d[n++] = QChar(static_cast<char16_t>(((c & 0x1F) << 6) | (next & 0x3F)));
        } else {
            // A three- or four-byte sequence, or a lead byte at the very end, hands the whole text
            // to fromUtf8 instead.
            out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            return;
        }
    }
    out.resize(n);
}

}  // namespace

ListView::ListView(Session& s, const ChannelCatalogue& cat, const ViewState& state, const SetQc* qc,
                   QWidget* parent)
    : QWidget(parent), state_(state), rows_(s, cat, qc) {
    setFocusPolicy(Qt::StrongFocus);
    heading_ = new ListHeading(this);
    averages_ = new PaintBox([this](QPainter& p, const QRect& r) { PaintAverages(p, r); }, this);
    canvas_ = new PaintBox([this](QPainter& p, const QRect& r) { PaintRows(p, r); }, this);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setSingleStep(1);
    bar_->installEventFilter(this);
    // The filter sends the bar's wheel events and the canvas's tool-tip events through
    // eventFilter.
    canvas_->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(heading_, 0, 0);
    grid->addWidget(averages_, 1, 0);
    grid->addWidget(canvas_, 2, 0);
    grid->addWidget(bar_, 0, 1, 3, 1);

    auto* copy = new QAction(tr("Copy to Clipboard"), this);
    copy->setShortcut(QKeySequence::Copy);
    // The copy shortcut also works while focus is on the canvas or the bar, not only on this
    // widget.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &ListView::CopyToClipboard);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // A repaint is all that scrolling needs, because PaintRows reads the bar value each time.
    connect(bar_, &QScrollBar::valueChanged, canvas_, qOverload<>(&QWidget::update));
    Refresh();
}

bool ListView::AverageLineVisible() const {
    return state_.AverageLineShown();
}

int ListView::RowHeight() const {
    return std::max(fontMetrics().height(), 1);
}

int ListView::RowsPerPage() const {
    // Frame margins take six pen widths in all. With a pen width of 1, a 400 px canvas and 16 px
    // rows, this gives (400 - 6) / 16 = 24 rows.
    return std::max((canvas_->height() - 6 * kPenWidth) / RowHeight(), 0);
}

void ListView::Refresh() {
    rows_.Rebuild(state_);
    const std::vector<Column>& columns = rows_.Columns();
    const std::vector<int> widths = ListSectionWidths(columns, fontMetrics());
    QStringList headings;
    anchors_.clear();
    for (const Column& c : columns) {
        headings << QString::fromStdString(c.Info.ShortHeading);
        // Position columns keep a letter whose width DrawCell reserves for the hemisphere letter;
        // other columns keep an empty anchor.
        anchors_.push_back(c.Id == ColumnId::Latitude    ? QStringLiteral("N")
                           : c.Id == ColumnId::Longitude ? QStringLiteral("W")
                                                         : QString());
    }
    heading_->SetSections(headings, widths);
    valueRights_.clear();
    for (int c = 0; c < heading_->SectionCount(); ++c)
        valueRights_.push_back(heading_->SectionRight(c) - 2);
    row_.Cells.reserve(columns.size());

    // Four pen widths above and below the text line, the margin PaintAverages draws its baseline
    // with.
    averages_->setFixedHeight(RowHeight() + 8 * kPenWidth);
    averages_->setVisible(AverageLineVisible());
    UpdateScrollRange();
    averages_->update();
    canvas_->update();
}

void ListView::UpdateScrollRange() {
    const int factor = rows_.ScrollFactor();
    // Blocking signals keeps setRange from emitting valueChanged when it clamps the value; Refresh
    // and resizes repaint the canvas in any case.
    const QSignalBlocker quiet(bar_);
    // Bar values are record indices divided by the factor, and the painters multiply back.
    bar_->setRange(rows_.RangeFirst() / factor, rows_.RangeLast() / factor);
    // One row less than a page, so a page step keeps one row of the previous page in view.
    bar_->setPageStep(std::max(RowsPerPage() - 1, 1));
    bar_->setEnabled(rows_.FileDisplayed() && bar_->maximum() > bar_->minimum());
}

void ListView::DrawCell(QPainter& p, const QFontMetrics& fm, int column, const std::string& text,
                        int baseline) {
    if (text.empty())
        return;
    AssignUtf8(text_, text);
    // Right-aligned: the text ends at the column's value edge.
    int x = valueRights_[column] - fm.horizontalAdvance(text_);
    const QString& anchor = anchors_[column];
    if (!anchor.isEmpty()) {
        // The hemisphere letter starts where the widest letter would, so
        // the digits line up whatever the letter.
        x = valueRights_[column] - fm.horizontalAdvance(anchor) -
            fm.horizontalAdvance(text_, static_cast<int>(text_.size()) - 1);
    }
    p.drawText(x, baseline, text_);
}

void ListView::PaintRows(QPainter& p, const QRect& box) {
    PaintTextViewFrame(p, box, palette());
    if (!rows_.FileDisplayed())
        return;
    p.setFont(font());
    const QFontMetrics fm = p.fontMetrics();
    const int rowHeight = RowHeight();
    const QColor normal = palette().color(QPalette::Text);
    const QColor greyed = palette().color(QPalette::Disabled, QPalette::WindowText);
    const int columns = static_cast<int>(valueRights_.size());
    // Rows start below a four-pen-width margin and stop before the bottom margin; a row that would
    // not fit whole is not drawn.
    int y = 4 * kPenWidth;
    rows_.StartPage(bar_->value() * rows_.ScrollFactor());
    while (y + rowHeight <= box.height() - 4 * kPenWidth && rows_.Next(row_)) {
        // Blank rows still use their height, so the other series' records appear as gaps.
        if (!row_.Blank) {
            const int baseline = y + fm.ascent();
            // The flag colours are filled before the text is drawn, so the text lies on top of
            // them.
            PaintFlags(p, row_, y, rowHeight);
            p.setPen(row_.Greyed ? greyed : normal);
            if (row_.Star)
                p.drawText(2, baseline, QStringLiteral("*"));
            for (int c = 0; c < columns; ++c)
                DrawCell(p, fm, c, row_.Cells[c], baseline);
        }
        y += rowHeight;
    }
}

void ListView::PaintFlags(QPainter& p, const ListRow& row, int y, int height) {
    const int columns = static_cast<int>(std::min(row.Flags.size(), valueRights_.size()));
    for (int c = 0; c < columns; ++c) {
        const std::optional<std::uint32_t> rgb = QcFlagRgb(row.Flags[c]);
        if (!rgb)
            continue;
        // The value edge plus two is the section edge, so the fill covers the section from one
        // pixel past the previous edge to this one.
        const int left = c == 0 ? 0 : valueRights_[c - 1] + 2;
        p.fillRect(QRect(left + 1, y, valueRights_[c] + 2 - left - 1, height),
                   QColor::fromRgb(*rgb));
    }
}

std::vector<ListRow> ListView::PageRows() {
    std::vector<ListRow> out;
    if (!rows_.FileDisplayed())
        return out;
    // The walk starts where PaintRows starts and includes blank rows, so entry n is the record on
    // screen line n.
    rows_.StartPage(bar_->value() * rows_.ScrollFactor());
    ListRow row;
    while (static_cast<int>(out.size()) < RowsPerPage() && rows_.Next(row))
        out.push_back(row);
    return out;
}

QString ListView::ToolTipAt(QPoint at) {
    // The screen line under the pointer, counted from the top margin: with a pen width of 1 and 16
    // px rows, a y of 40 is line (40 - 4) / 16 = 2.
    const int line = (at.y() - 4 * kPenWidth) / RowHeight();
    if (at.y() < 4 * kPenWidth || line >= RowsPerPage())
        return QString();
    // The page is rebuilt on each tool-tip event, so the tip follows the current scroll position
    // and flags.
    const std::vector<ListRow> page = PageRows();
    if (line >= static_cast<int>(page.size()) || page[line].Blank)
        return QString();
    const ListRow& row = page[line];
    for (int c = 0; c < static_cast<int>(valueRights_.size()); ++c) {
        const int left = c == 0 ? 0 : valueRights_[c - 1] + 2;
        // The column bounds are the same as in PaintFlags, so the tip matches the coloured cell.
        if (at.x() < left || at.x() > valueRights_[c] + 2)
            continue;
        if (c >= static_cast<int>(row.Flags.size()) || row.Flags[c] == qcflag::None)
            return QString();
        return QString::fromStdString(rows_.Columns()[c].Info.ShortHeading) + QStringLiteral(": ") +
               QString::fromUtf8(QcFlagWord(row.Flags[c]));
    }
    return QString();
}

void ListView::PaintAverages(QPainter& p, const QRect& box) {
    PaintTextViewFrame(p, box, palette());
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm = p.fontMetrics();
    const int baseline = 4 * kPenWidth + fm.ascent();
    // The label sits where the series-start star sits in the rows, left of the first column's
    // values.
    p.drawText(2, baseline, QStringLiteral("Avg:"));
    const std::vector<std::string>& cells = rows_.Averages();
    for (int c = 0; c < static_cast<int>(cells.size()) && c < static_cast<int>(valueRights_.size());
         ++c)
        DrawCell(p, fm, c, cells[c], baseline);
}

void ListView::CopyToClipboard() {
    CopyPageToClipboard(*this);
}

void ListView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    // Keys that ScrollByKey does not take go on to QWidget, which passes them to the parent.
    if (!ScrollByKey(*bar_, *e))
        QWidget::keyPressEvent(e);
}

void ListView::Wheel(QWheelEvent* e) {
    ScrollByWheel(*bar_, *e);
}

void ListView::wheelEvent(QWheelEvent* e) {
    Wheel(e);
}

bool ListView::eventFilter(QObject* watched, QEvent* e) {
    // The scroll bar's own wheel handling would move it three rows.
    if (watched == bar_ && e->type() == QEvent::Wheel) {
        Wheel(static_cast<QWheelEvent*>(e));
        return true;
    }
    if (watched == canvas_ && e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = ToolTipAt(help->pos());
        // An empty tip hides any tip already shown, so moving off a flagged cell clears it.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, canvas_);
        // Returning true keeps the canvas from handling the tool-tip event itself.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void ListView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The page step depends on the canvas height, so a resize recomputes the range.
    UpdateScrollRange();
}

}  // namespace vx
