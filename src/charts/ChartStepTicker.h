// The ticker of every axis of the charts: labels at multiples of a label
// step that is a multiple of the axis increment, chosen for the axis length
// (or fixed once the value axis is rounded), written with a fixed number of
// decimals, optionally after dividing by a unit (the time axis writes
// minutes, hours or days as whole numbers).
#pragma once

#include <qcustomplot.h>

#include <optional>

namespace vx {

class ChartStepTicker : public QCPAxisTicker {
  public:
    // The axis the ticker labels; it outlives the ticker's use.
    explicit ChartStepTicker(const QCPAxis& axis);

    void SetIncrement(double increment) { increment_ = increment; }
    double Increment() const { return increment_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }
    int Decimals() const { return decimals_; }
    // Labels show the value divided by this (1: the value itself).
    void SetDivisor(double divisor) { divisor_ = divisor; }
    // With a fixed step the labels are at the range's minimum + k x step;
    // without, at multiples of the step the axis length allows.
    void SetFixedStep(std::optional<double> step) { fixedStep_ = step; }
    std::optional<double> FixedStep() const { return fixedStep_; }

    // The step this axis would label `range` with at its present length.
    double StepFor(const QCPRange& range) const;
    // The label text of a value, as the axis writes it.
    QString LabelFor(double value, const QLocale& locale) const;

  protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

  private:
    // Pixels one label needs along the axis, gap included.
    double LabelPixels(const QCPRange& range) const;

    const QCPAxis& axis_;
    double increment_ = 1;
    int decimals_ = 0;
    double divisor_ = 1;
    std::optional<double> fixedStep_;
};

}  // namespace vx
