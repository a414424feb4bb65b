// The section drawn: colour-filled level bands of the gridded channel, the
// casts marked along the top with their bottoms as a line, the distance
// and depth axes and the colour bar. The same painting serves the window,
// the picture files and the printout.
#pragma once

#include <QWidget>

#include "graphs/SectionPlan.h"

class QPainter;

namespace vx {

// Paints `plan` into `area` of the painter (in its own units, which may be
// printer pixels; `scale` grows the fonts and lines with them).
void PaintSection(QPainter& p, const QRectF& area, const SectionPlan& plan, double scale = 1.0);

// Writes the section as a picture of `size` pixels: PNG, SVG or PDF by the
// file's suffix. False with `error` saying why.
bool RenderSection(const SectionPlan& plan, const QSize& size, const QString& path, QString* error);

class SectionChart : public QWidget {
  public:
    explicit SectionChart(QWidget* parent = nullptr);
    void SetPlan(SectionPlan plan);
    const SectionPlan& Plan() const { return plan_; }
    QSize sizeHint() const override { return {900, 600}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    SectionPlan plan_;
};

}  // namespace vx
