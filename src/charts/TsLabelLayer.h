// The standard-depth labels of the T-S diagram: placed anew on every
// drawing from the points' pixel positions, so that they follow zoom,
// scroll and size, and are part of every picture of the chart.
#pragma once

#include <qcustomplot.h>

#include <vector>

#include "graphs/CastWalk.h"
#include "graphs/TsLabels.h"

namespace vx {

class FastLineSeries;

class TsLabelLayer : public QCPLayerable {
  public:
    // The series and axes belong to the same plot and outlive the layer.
    TsLabelLayer(QCustomPlot* plot, const FastLineSeries& series, const QCPAxis& xAxis,
                 const QCPAxis& yAxis);

    void SetMarks(std::vector<StdDepthMark> marks) { marks_ = std::move(marks); }
    void ClearMarks();
    // The labels of the last drawing.
    const std::vector<TsLabel>& Labels() const { return labels_; }
    void SetColour(const QColor& c) { colour_ = c; }

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

  private:
    void Place();

    const FastLineSeries& series_;
    const QCPAxis& xAxis_;
    const QCPAxis& yAxis_;
    std::vector<StdDepthMark> marks_;
    std::vector<PixelPoint> pixels_;  // reused by every drawing
    std::vector<TsLabel> labels_;
    QColor colour_ = Qt::black;
};

}  // namespace vx
