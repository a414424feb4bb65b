// The isopycnals of the T-S diagram, drawn behind the points: traced anew
// for the axes' window on every drawing, so that they follow zoom, scroll
// and size, and are part of every picture of the chart. Each line carries
// its density at its highest point inside the plot.
#pragma once

#include <qcustomplot.h>

#include <optional>
#include <vector>

#include "graphs/Isopycnals.h"

namespace vx {

class IsopycnalLayer : public QCPLayerable {
  public:
    // The axes belong to the same plot and outlive the layer.
    IsopycnalLayer(QCustomPlot* plot, const QCPAxis& xAxis, const QCPAxis& yAxis);

    // Nothing, or a step that is not positive: no lines.
    void Set(std::optional<DensityScale> scale, double step);
    std::optional<DensityScale> Scale() const { return scale_; }
    double Step() const { return step_; }
    // The lines of the last drawing.
    const std::vector<Isopycnal>& Lines() const { return lines_; }

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

  private:
    void DrawLabel(QCPPainter* painter, const Isopycnal& line, std::vector<QRectF>& taken) const;

    const QCPAxis& xAxis_;
    const QCPAxis& yAxis_;
    std::optional<DensityScale> scale_;
    double step_ = 0;
    std::vector<Isopycnal> lines_;
};

}  // namespace vx
