/*
 * Sets and labels the ticks of one axis. QCustomPlot asks getTickStep for a step, builds ticks
 * with createTickVector and writes each through getTickLabel. The step is fixedStep_ when set;
 * otherwise LabelStep gets the range size, the increment, the axis length in pixels and the room
 * one label needs, which LabelPixels measures with the tick label font. StepFor and LabelFor are
 * public, so callers get the same step and text the axis uses.
 */
#include "charts/ChartStepTicker.h"

#include <QFontMetrics>
#include <cmath>

#include "charts/AxisLabelStep.h"

namespace vx {
namespace {

// More ticks than this means a range the step cannot label sensibly.
constexpr double kMaxTicks = 1000;

}  // namespace

ChartStepTicker::ChartStepTicker(const QCPAxis& axis) : axis_(axis) {}

// A vertical axis needs 1.5 line heights per label. A horizontal one needs the wider of the labels
// at the two range ends, plus one line height as the gap.
double ChartStepTicker::LabelPixels(const QCPRange& range) const {
    const QFontMetrics fm(axis_.tickLabelFont());
    if (axis_.orientation() == Qt::Vertical)
        return 1.5 * fm.height();
    const QLocale locale = axis_.parentPlot() ? axis_.parentPlot()->locale() : QLocale();
    const int widest = std::max(fm.horizontalAdvance(LabelFor(range.lower, locale)),
                                fm.horizontalAdvance(LabelFor(range.upper, locale)));
    return widest + fm.height();
}

double ChartStepTicker::StepFor(const QCPRange& range) const {
    const QCPAxisRect* rect = axis_.axisRect();
    // Without an axis rect the length passed to LabelStep is 0 pixels.
    const double pixels = !rect                                   ? 0.0
                          : axis_.orientation() == Qt::Horizontal ? rect->width()
                                                                  : rect->height();
    return LabelStep(range.size(), increment_, pixels, LabelPixels(range));
}

QString ChartStepTicker::LabelFor(double value, const QLocale& locale) const {
    double shown = divisor_ > 0 ? value / divisor_ : value;
    // With 2 decimals, half is 0.005, so -0.004 would print as "-0.00" and becomes 0 instead.
    const double half = 0.5 * std::pow(10.0, -decimals_);
    if (std::fabs(shown) < half)
        shown = 0;  // no "-0"
    return locale.toString(shown, 'f', decimals_);
}

double ChartStepTicker::getTickStep(const QCPRange& range) {
    return fixedStep_.value_or(StepFor(range));
}

QString ChartStepTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    return LabelFor(tick, locale);
}

QVector<double> ChartStepTicker::createTickVector(double tickStep, const QCPRange& range) {
    QVector<double> ticks;
    // A zero, negative or NaN step, a non-finite end, or more than 1000 ticks gives an empty tick
    // vector.
    if (!(tickStep > 0) || !std::isfinite(range.lower) || !std::isfinite(range.upper) ||
        range.size() / tickStep > kMaxTicks)
        return ticks;
    // With a fixed step the ticks count from the range's lower end; without one they sit on
    // multiples of the step.
    const double origin = fixedStep_ ? range.lower : 0.0;
    // One tick beyond each end, so that the minor ticks reach the ends.
    const double first = std::floor((range.lower - origin) / tickStep + 1e-9) - 1;
    // For range 0.3 to 2.7 and step 1: first = floor(0.3) - 1 = -1 and last = ceil(2.7) + 1 = 4.
    // The 1e-9 keeps a quotient that rounding left just above or below a whole number from adding
    // an extra step.
    const double last = std::ceil((range.upper - origin) / tickStep - 1e-9) + 1;
    // A tick that misses an end by rounding alone sits on it, or the axis
    // would drop its end label.
    const double snap = tickStep * 1e-6;
    // With step 0.1, snap is 1e-7, so a tick of 0.30000000000000004 against an upper end of 0.3 is
    // set to exactly 0.3.
    for (double k = first; k <= last; ++k) {
        double tick = origin + k * tickStep;
        if (std::fabs(tick - range.lower) < snap)
            tick = range.lower;
        else if (std::fabs(tick - range.upper) < snap)
            tick = range.upper;
        ticks.append(tick);
    }
    return ticks;
}

}  // namespace vx
