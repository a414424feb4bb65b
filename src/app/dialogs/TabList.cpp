/*
 * Draws text lines cut at tab characters into columns at fixed pixel stops. SplitTabLine cuts a
 * line into pieces and gives each a stop, and DrawTabLine places the pieces. TabList draws every
 * item through TabDelegate, and TabHeading draws a heading with the same stops and left edge as
 * the list.
 */
#include "app/dialogs/TabList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace vx {

namespace {

// Character 11 is the "\v" used in SeriesListHeading and right-aligns the text before it;
// character 9, "\t", left-aligns it.
constexpr QChar kRightTab(11);
constexpr QChar kLeftTab(9);

class TabDelegate final : public QStyledItemDelegate {
  public:
    explicit TabDelegate(TabList& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString line = o.text;
        o.text.clear();  // the background, selection and focus only
        const QWidget* w = o.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        p->save();
        p->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                   : QPalette::Text));
        // Inset 2 pixels on each side, the same item margin TabHeading adds to the frame width.
        DrawTabLine(*p, o.rect.adjusted(2, 0, -2, 0), line, list_.Stops());
        p->restore();
    }

  private:
    TabList& list_;
};

}  // namespace

std::vector<TabPiece> SplitTabLine(const QString& line, int stopCount) {
    const int stops = std::clamp(stopCount, 1, kMaxTabStops);
    std::vector<TabPiece> pieces;
    int stop = 0;
    QString piece;
    for (const QChar c : line) {
        if (c != kRightTab && c != kLeftTab) {
            piece += c;
            continue;
        }
        // A separator sets the alignment of the piece before it, and pieces past the last stop
        // share that stop. "Ser\vFirst\vLast\vCount\vDate\tTime" with 6 stops puts the first four
        // right-aligned at stops 0–3 and Date and Time left-aligned at 4 and 5.
        pieces.push_back({piece, std::min(stop, stops - 1), c == kRightTab});
        piece.clear();
        ++stop;
    }
    // Text after the last separator is left-aligned; a line without separators is one piece at
    // stop 0.
    pieces.push_back({piece, std::min(stop, stops - 1), false});
    return pieces;
}

void DrawTabLine(QPainter& p, const QRect& rect, const QString& line,
                 const std::vector<int>& stops) {
    if (stops.empty()) {
        p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, line);
        return;
    }
    const QFontMetrics fm(p.font());
    for (const TabPiece& piece : SplitTabLine(line, static_cast<int>(stops.size()))) {
        const int at = rect.left() + stops[static_cast<std::size_t>(piece.Stop)];
        // A right-aligned piece ends at its stop: a stop at 28 with text 21 pixels wide starts 7
        // pixels past the left edge.
        const int x = piece.RightAligned ? at - fm.horizontalAdvance(piece.Text) : at;
        p.drawText(QRect(x, rect.top(), rect.right() - x + 1, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, piece.Text);
    }
}

TabList::TabList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new TabDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TabList::SetStops(std::vector<int> stops) {
    // Extra stops beyond kMaxTabStops are dropped, and the update repaints the items with the new
    // stops.
    if (stops.size() > static_cast<std::size_t>(kMaxTabStops))
        stops.resize(kMaxTabStops);
    stops_ = std::move(stops);
    viewport()->update();
}

TabHeading::TabHeading(const QString& line, const TabList& list, QWidget* parent)
    : QWidget(parent), line_(line), list_(list) {}

QSize TabHeading::sizeHint() const {
    return {list_.sizeHint().width(), fontMetrics().height() + 4};
}

void TabHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The same left edge as the list's items: its frame and the item margin.
    const int left = list_.frameWidth() + 2;
    DrawTabLine(p, rect().adjusted(left, 0, -left, 0), line_, list_.Stops());
}

std::vector<int> SeriesListStops(const QWidget& w) {
    // A digit 8 pixels wide gives stops 32, 88, 144, 200, 216 and 296.
    const int digit = w.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Right edges of Ser, First, Last and Count; left edges of Date and Time.
    return {4 * digit, 11 * digit, 18 * digit, 25 * digit, 27 * digit, 37 * digit};
}

QString SeriesListHeading() {
    return QStringLiteral("Ser\vFirst\vLast\vCount\vDate\tTime");
}

}  // namespace vx
