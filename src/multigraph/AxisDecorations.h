// What the chart draws beside QCustomPlot's own axes: the line of each
// channel axis over its share of the width, the axis titles (for copies
// and printouts) and the cast text below the plot.
#pragma once

#include <qcustomplot.h>

#include <QColor>
#include <QString>
#include <vector>

namespace vx {

class AxisDecorations : public QCPLayerable {
  public:
    struct Line {
        double X1 = 0, X2 = 0, Y = 0;
        QColor Colour;
        QString Title;
        double TitleRight = 0;  // the title ends here, on the axis line
    };

    explicit AxisDecorations(QCustomPlot* plot);

    std::vector<Line> Lines;
    bool TitlesShown = false;
    QString FootText;
    QPointF FootAt;  // baseline start of the foot text

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;
};

}  // namespace vx
