// The list page's view of the open file: the heading bar, the averages
// line, the rows painted from the scroll position and a vertical scroll
// bar. Nothing is held per row; every paint formats the visible rows anew.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "views/ListRows.h"
#include "views/ViewState.h"

class QFontMetrics;
class QScrollBar;

namespace vx {

class ListHeading;

class ListView : public QWidget {
    Q_OBJECT

  public:
    // The session, catalogue and state belong to the main window and
    // outlive the view.
    // So do the quality flags, when given: flagged cells are painted in
    // their flag's colour and name it in a tooltip.
    ListView(Session& s, const ChannelCatalogue& cat, const ViewState& state,
             const SetQc* qc = nullptr, QWidget* parent = nullptr);

    QScrollBar* ScrollBar() const { return bar_; }
    const ListHeading& Heading() const { return *heading_; }
    const ListRows& Rows() const { return rows_; }
    bool AverageLineVisible() const;
    int RowHeight() const;
    // Whole rows the list area holds.
    int RowsPerPage() const;
    // The rows the list area shows from the scroll position, as painted.
    std::vector<ListRow> PageRows();
    // The tooltip over a point of the list area: the flag of the cell
    // there ("Temperature: suspect"), empty over an unflagged cell.
    QString ToolTipAt(QPoint at);

  public slots:
    // After the file, the selection or a display option changed: columns,
    // headings, scroll range and averages again, then a repaint.
    void Refresh();
    // The whole page as painted, onto the clipboard.
    void CopyToClipboard();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void PaintRows(QPainter& p, const QRect& box);
    void PaintAverages(QPainter& p, const QRect& box);
    void PaintFlags(QPainter& p, const ListRow& row, int y, int height);
    void DrawCell(QPainter& p, const QFontMetrics& fm, int column, const std::string& text,
                  int baseline);
    void UpdateScrollRange();
    void Wheel(QWheelEvent* e);

    const ViewState& state_;
    ListRows rows_;
    ListRow row_;   // reused by every painted row
    QString text_;  // reused by every painted cell
    std::vector<int> valueRights_;
    std::vector<QString> anchors_;  // hemisphere letter width for position columns
    ListHeading* heading_;
    QWidget* averages_;
    QWidget* canvas_;
    QScrollBar* bar_;
};

}  // namespace vx
