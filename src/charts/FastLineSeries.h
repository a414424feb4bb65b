// The one line series of a chart. Its points keep the order in which they
// are added, so that a cast or a T-S curve is joined point after point;
// time graphs keep x in ascending order instead, which lets the line skip
// the points that fall on the same pixel column.
#pragma once

#include <qcustomplot.h>

#include <span>

namespace vx {

class FastLineSeries {
  public:
    // Draws on the plot of the two axes, which owns the drawing objects.
    FastLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis);
    FastLineSeries(const FastLineSeries&) = delete;
    FastLineSeries& operator=(const FastLineSeries&) = delete;

    void SetAscendingX(bool on);
    bool AscendingX() const { return ascending_; }
    // Replaces the points (the shorter of the two spans counts).
    void Assign(std::span<const double> x, std::span<const double> y);
    void Clear();

    int Count() const;
    // Point i in the series' order.
    QPointF Point(int i) const;
    // Extent of the points (an empty range without points).
    QCPRange XRange() const { return xRange_; }
    QCPRange YRange() const { return yRange_; }

    void SetColour(const QColor& c);
    void SetVisible(bool on);

  private:
    QCPAbstractPlottable& Active() const;

    QCPGraph* graph_;
    QCPCurve* curve_;
    bool ascending_ = false;
    QCPRange xRange_{0, 0}, yRange_{0, 0};
};

}  // namespace vx
