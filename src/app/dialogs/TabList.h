// Lists whose lines hold columns at tab stops: in a line, the text before a
// character 11 (vertical tab) ends right-aligned at the next stop, the text
// before a character 9 (tab) starts at the current stop, and what follows
// the last separator starts at the stop after it (or at the last stop when
// the line has more columns than stops). The series lists use it to line up
// numbers on the right and dates on the left.
#pragma once

#include <QListWidget>
#include <QPainter>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <vector>

namespace vx {

inline constexpr int kMaxTabStops = 100;

struct TabPiece {
    QString Text;
    int Stop = 0;               // the stop the piece is placed against
    bool RightAligned = false;  // ends at the stop; else starts there
};

// The pieces of one line, in order, each with the stop it belongs to.
// `stopCount` is the number of stops (at most kMaxTabStops are used).
std::vector<TabPiece> SplitTabLine(const QString& line, int stopCount);

// Draws a line at the stops (pixel offsets from the left of `rect`).
void DrawTabLine(QPainter& p, const QRect& rect, const QString& line,
                 const std::vector<int>& stops);

// A list box that draws its items at tab stops.
class TabList : public QListWidget {
    Q_OBJECT
  public:
    explicit TabList(QWidget* parent = nullptr);
    // Pixel positions of the stops, from the left edge of an item.
    void SetStops(std::vector<int> stops);
    const std::vector<int>& Stops() const { return stops_; }

  private:
    std::vector<int> stops_;
};

// One line of column headings drawn at the stops of a list.
class TabHeading : public QWidget {
    Q_OBJECT
  public:
    TabHeading(const QString& line, const TabList& list, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString line_;
    const TabList& list_;
};

// Stops of the series lists ("Ser", "First", "Last", "Count", "Date", "Time")
// for the font of `w`.
std::vector<int> SeriesListStops(const QWidget& w);
// The heading line of the series lists.
QString SeriesListHeading();

}  // namespace vx
