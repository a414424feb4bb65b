/*
 * Generates ticks at whole multiples of Step within the overlap of the axis range and the Lo..Hi
 * segment. Each tick is labelled by Label, or by plain number text without it. No sub-ticks are
 * made, and QCustomPlot's locale, format and precision arguments are ignored.
 */
#include "multigraph/StepTicker.h"

#include <algorithm>
#include <cmath>

namespace vx {

void StepTicker::generate(const QCPRange& range, const QLocale& /*locale*/, QChar /*formatChar*/,
                          int /*precision*/, QVector<double>& ticks, QVector<double>* subTicks,
                          QVector<QString>* tickLabels) {
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    double lo = range.lower, hi = range.upper;
    if (!std::isnan(Lo))
        lo = std::max(lo, Lo);
    if (!std::isnan(Hi))
        hi = std::min(hi, Hi);
    // A zero, negative or NaN step, an empty overlap, or more than kMaxTicks steps in the span
    // gives no ticks at all.
    if (!(Step > 0) || !(hi >= lo) || (hi - lo) / Step > kMaxTicks)
        return;
    // Rounding must not drop a tick that lies on an end.
    const double slack = Step * 1e-6;
    // Example: Step 0.5, lo 1.0, hi 2.0 give k from 2 to 4, so the ticks are 1.0, 1.5 and 2.0.
    const double first = std::ceil((lo - slack) / Step);
    const double last = std::floor((hi + slack) / Step);
    for (double k = first; k <= last; ++k) {
        const double tick = k * Step;
        ticks.append(tick);
        if (tickLabels)
            tickLabels->append(Label ? Label(tick) : QString::number(tick));
    }
}

}  // namespace vx
