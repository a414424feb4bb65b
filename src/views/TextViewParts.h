// What the painted text views (the list and the tables) share: a box that
// leaves its painting to the view, the frame every box has, and scrolling
// by keys and by the wheel one position at a time.
#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;
class QPainter;
class QScrollBar;
class QWheelEvent;

namespace vx {

inline constexpr int kTextViewPenWidth = 1;

class PaintBox : public QWidget {
  public:
    PaintBox(std::function<void(QPainter&, const QRect&)> paint, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

// The box colour and a sunken border.
void PaintTextViewFrame(QPainter& p, const QRect& box, const QPalette& palette);

// PageUp/PageDown, Home/End and Up/Down move the bar; false for other keys.
bool ScrollByKey(QScrollBar& bar, const QKeyEvent& e);
// One position per wheel event, whatever its size; a sideways wheel (no
// vertical delta) is ignored. A disabled bar does not move.
void ScrollByWheel(QScrollBar& bar, QWheelEvent& e);

}  // namespace vx
