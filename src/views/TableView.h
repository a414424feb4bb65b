// The table page's view: the cast line, the heading bar, the rows of the
// standard temperature, standard depth or sectioned table painted from the
// scroll position, and a vertical scroll bar. Every paint formats the
// visible rows anew.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "seawater/StandardTables.h"
#include "views/TableRows.h"
#include "views/ViewState.h"

class QFontMetrics;
class QLabel;
class QScrollBar;

namespace vx {

class ListHeading;

// Each section is as wide as the widest of its heading followed by three
// blanks (as in the list), its heading followed by "W" and its width in
// characters of "0" plus one pixel each.
std::vector<int> TableSectionWidths(const std::vector<TableColumn>& columns,
                                    const QFontMetrics& fm);

class TableView : public QWidget {
    Q_OBJECT

  public:
    // Everything passed in belongs to the main window and outlives the view.
    // The first kind shown is the state's TableKind.
    TableView(Session& s, const ChannelCatalogue& cat, StandardTables& tables,
              const TableSettings& settings, const ViewState& state, QWidget* parent = nullptr);

    QScrollBar* ScrollBar() const { return bar_; }
    const ListHeading& Heading() const { return *heading_; }
    const TableRows& Rows() const { return rows_; }
    QString CastLine() const;
    int Kind() const { return kind_; }
    int RowHeight() const;
    // Whole rows the table area holds.
    int RowsPerPage() const;

  public slots:
    // After the file, the selection, the tables or a display option
    // changed: columns, headings, scroll range and cast line again, then a
    // repaint. A TableKind of the state that changed since the last look
    // is taken over.
    void Refresh();
    // Shows another table (0 standard temperatures, 1 standard depths, 2
    // sectioned), from its top.
    void SetKind(int kind);
    // The whole page as painted, onto the clipboard.
    void CopyToClipboard();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void PaintRows(QPainter& p, const QRect& box);
    void UpdateScrollRange();
    void Wheel(QWheelEvent* e);

    const ViewState& state_;
    int kind_;
    int stateKindSeen_;
    TableRows rows_;
    TableRow row_;  // reused by every painted row
    std::vector<int> valueRights_;
    QLabel* castLine_;
    ListHeading* heading_;
    QWidget* canvas_;
    QScrollBar* bar_;
};

}  // namespace vx
