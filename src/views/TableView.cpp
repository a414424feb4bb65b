/*
 * Connects TableRows to a set of Qt widgets: a cast-line label, a heading bar, a PaintBox canvas
 * and a vertical scroll bar laid out in a grid. Refresh rebuilds the rows for the current kind,
 * then sets the headings, each column's right edge for values, the cast line and the scroll range.
 * On each paint, TableRows supplies rows from the bar's value (StartPage, then Next), and each
 * cell is drawn right-aligned. Keys and wheel events, including wheel events aimed at the bar,
 * move the bar, and its valueChanged signal repaints the canvas.
 */
#include "views/TableView.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

#include "views/ListHeading.h"
#include "views/PageClipboard.h"
#include "views/TextViewParts.h"

namespace vx {
namespace {

constexpr int kPenWidth = kTextViewPenWidth;

}  // namespace

std::vector<int> TableSectionWidths(const std::vector<TableColumn>& columns,
                                    const QFontMetrics& fm) {
    std::vector<int> widths;
    widths.reserve(columns.size());
    // One pixel is added to each digit's width; for example, with a 7-pixel "0" and a column Width
    // of 8, the values need 8 × 8 = 64 pixels.
    const int digit = fm.horizontalAdvance(QLatin1Char('0')) + 1;
    for (const TableColumn& c : columns) {
        const QString heading = QString::fromStdString(c.Info.ShortHeading);
        // Whichever of the three needs the most pixels wins, so a short heading over a wide number
        // gets the number's width, and a long heading gets its own.
        widths.push_back(
            std::max({fm.horizontalAdvance(heading + QStringLiteral("   ")),
                      fm.horizontalAdvance(heading + QLatin1Char('W')), c.Info.Width * digit}));
    }
    return widths;
}

TableView::TableView(Session& s, const ChannelCatalogue& cat, StandardTables& tables,
                     const TableSettings& settings, const ViewState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      kind_(CheckedTableKind(state.TableKind)),
      stateKindSeen_(state.TableKind),
      rows_(s, cat, tables, settings) {
    setFocusPolicy(Qt::StrongFocus);
    castLine_ = new QLabel(this);
    castLine_->setContentsMargins(2, 2, 2, 2);
    heading_ = new ListHeading(this);
    // The canvas hands PaintRows its own rect, so painting coordinates start at the canvas's top
    // left, below the heading.
    canvas_ = new PaintBox([this](QPainter& p, const QRect& r) { PaintRows(p, r); }, this);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setSingleStep(1);
    // The filter routes wheel events on the bar through Wheel; see eventFilter.
    bar_->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(castLine_, 0, 0, 1, 2);
    grid->addWidget(heading_, 1, 0);
    grid->addWidget(canvas_, 2, 0);
    // The bar spans both the heading row and the canvas row.
    grid->addWidget(bar_, 1, 1, 2, 1);

    auto* copy = new QAction(tr("Copy to Clipboard"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C also works while focus is on a child such as the scroll bar, not just on the view
    // itself.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &TableView::CopyToClipboard);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Every scroll position change repaints the canvas; setValue and setRange calls made inside
    // signal blockers skip this because the caller repaints anyway.
    connect(bar_, &QScrollBar::valueChanged, canvas_, qOverload<>(&QWidget::update));
    // Called last, because Refresh needs rows_, the heading, the label and the bar to exist.
    Refresh();
}

QString TableView::CastLine() const {
    return castLine_->text();
}

int TableView::RowHeight() const {
    // The floor of 1 keeps RowsPerPage from dividing by zero.
    return std::max(fontMetrics().height(), 1);
}

int TableView::RowsPerPage() const {
    // Example: a 206-pixel canvas with 20-pixel rows gives (206 − 6) / 20 = 10 rows; a canvas too
    // small for one row gives 0.
    return std::max((canvas_->height() - 6 * kPenWidth) / RowHeight(), 0);
}

void TableView::SetKind(int kind) {
    kind = CheckedTableKind(kind);
    // An out-of-range kind has already become 1, so asking for 7 while showing 1 changes nothing
    // and keeps the scroll position.
    if (kind == kind_)
        return;
    kind_ = kind;
    {
        // The blocker stops setValue(0) from repainting before Refresh has rebuilt the rows for
        // the new kind.
        const QSignalBlocker quiet(bar_);
        bar_->setValue(0);
    }
    Refresh();
}

void TableView::Refresh() {
    // The main window may choose the table through its state as well as
    // through SetKind.
    if (state_.TableKind != stateKindSeen_) {
        // The state only wins over an earlier SetKind when its TableKind has changed since the
        // last Refresh.
        stateKindSeen_ = state_.TableKind;
        kind_ = CheckedTableKind(state_.TableKind);
    }
    // A copy carries the kind, so the main window's shared state is left untouched.
    ViewState v = state_;
    v.TableKind = kind_;
    rows_.Rebuild(v);

    const std::vector<TableColumn>& columns = rows_.Columns();
    QStringList headings;
    for (const TableColumn& c : columns)
        headings << QString::fromStdString(c.Info.ShortHeading);
    heading_->SetSections(headings, TableSectionWidths(columns, fontMetrics()));
    valueRights_.clear();
    // Values end two pixels left of each section's right edge.
    for (int c = 0; c < heading_->SectionCount(); ++c)
        valueRights_.push_back(heading_->SectionRight(c) - 2);
    // Room for one cell per column, so Next can fill the reused row without growing it.
    row_.Cells.reserve(columns.size());
    castLine_->setText(QString::fromStdString(rows_.CastLine()));

    // This comes after the rebuild, because the range depends on the new scroll row count.
    UpdateScrollRange();
    canvas_->update();
}

void TableView::UpdateScrollRange() {
    const TableScroll range = rows_.ScrollRange(RowsPerPage());
    // Without the blocker, a value clamped by a smaller range would emit valueChanged.
    const QSignalBlocker quiet(bar_);
    bar_->setRange(0, range.Maximum);
    bar_->setPageStep(range.LargeChange);
    bar_->setEnabled(range.Enabled);
}

void TableView::PaintRows(QPainter& p, const QRect& box) {
    PaintTextViewFrame(p, box, palette());
    // With no file, only the empty frame is shown.
    if (!rows_.FileDisplayed())
        return;
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm = p.fontMetrics();
    const int rowHeight = RowHeight();
    const int columns = static_cast<int>(valueRights_.size());
    QString text;
    int y = 4 * kPenWidth;
    rows_.StartPage(bar_->value());
    // Drawing stops at the first row that would not fit whole inside the frame, or when Next has
    // no more rows, so a partial last row is never drawn.
    while (y + rowHeight <= box.height() - 4 * kPenWidth && rows_.Next(row_)) {
        const int baseline = y + fm.ascent();
        // This guard covers a row holding fewer cells than there are heading sections.
        for (int c = 0; c < columns && c < static_cast<int>(row_.Cells.size()); ++c) {
            const std::string& cell = row_.Cells[static_cast<std::size_t>(c)];
            if (cell.empty())
                continue;
            text = QString::fromStdString(cell);
            // The x position is the column's right edge minus the text width, which right-aligns
            // the text.
            p.drawText(valueRights_[static_cast<std::size_t>(c)] - fm.horizontalAdvance(text),
                       baseline, text);
        }
        y += rowHeight;
    }
}

void TableView::CopyToClipboard() {
    CopyPageToClipboard(*this);
}

void TableView::keyPressEvent(QKeyEvent* e) {
    // Copy is checked before the scroll keys, so Ctrl+C never reaches ScrollByKey.
    if (e->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    // Keys that do not scroll go to QWidget, which passes them on to the parent.
    if (!ScrollByKey(*bar_, *e))
        QWidget::keyPressEvent(e);
}

void TableView::Wheel(QWheelEvent* e) {
    ScrollByWheel(*bar_, *e);
}

void TableView::wheelEvent(QWheelEvent* e) {
    Wheel(e);
}

bool TableView::eventFilter(QObject* watched, QEvent* e) {
    // The scroll bar's own wheel handling would move it three rows.
    if (watched == bar_ && e->type() == QEvent::Wheel) {
        Wheel(static_cast<QWheelEvent*>(e));
        // Returning true keeps the bar from also handling the event with its own step.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TableView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A new height changes RowsPerPage, and with it the page step and the maximum.
    UpdateScrollRange();
}

}  // namespace vx
