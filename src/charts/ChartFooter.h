// The footer line under a chart's x axis: the cast label at the start of
// the axis and the x-axis title (one or two lines) right-aligned at its end.
#pragma once

#include <qcustomplot.h>

#include <QStringList>

namespace vx {

class ChartFooter : public QCPLayoutElement {
  public:
    // Aligned to the plot area of `axisRect` (same plot, outlives the footer).
    ChartFooter(QCustomPlot* plot, const QCPAxisRect& axisRect);

    void SetLeftText(const QString& text) { left_ = text; }
    void SetRightLines(const QStringList& lines) { right_ = lines; }
    const QString& LeftText() const { return left_; }
    const QStringList& RightLines() const { return right_; }
    void SetFont(const QFont& font) { font_ = font; }
    void SetTextColour(const QColor& c) { colour_ = c; }

    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    int LineCount() const;

    const QCPAxisRect& axisRect_;
    QString left_;
    QStringList right_;
    QFont font_;
    QColor colour_ = Qt::black;
};

}  // namespace vx
