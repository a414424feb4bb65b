// An axis ticker with a fixed label step, labels from a function, and
// ticks only within a segment of the axis range (a channel axis that takes
// only part of the plot width).
#pragma once

#include <qcustomplot.h>

#include <functional>
#include <limits>

namespace vx {

class StepTicker : public QCPAxisTicker {
  public:
    double Step = 1;
    // Ticks outside Lo..Hi are left out; NaN: no limit on that side.
    double Lo = std::numeric_limits<double>::quiet_NaN();
    double Hi = std::numeric_limits<double>::quiet_NaN();
    std::function<QString(double)> Label;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override;

    // Beyond this many ticks the step is taken as too fine (a guard against
    // a step that does not fit the range).
    static constexpr int kMaxTicks = 500;
};

}  // namespace vx
