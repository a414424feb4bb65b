/*
 * Widens the increment by 1, 2 and 5 per decade until the labels fit.
 */
#include "charts/AxisLabelStep.h"

#include <cmath>

namespace vx {

double LabelStep(double span, double increment, double axisPixels, double labelPixels) {
    if (!(increment > 0) || !std::isfinite(increment))
        return increment;
    if (!(span > 0) || !std::isfinite(span) || !(axisPixels > 0) || !(labelPixels > 0))
        return increment;
    const double maxLabels = axisPixels / labelPixels;
    static constexpr double kFactors[] = {1, 2, 5};
    // 10^15 increments is beyond any axis a double can label distinctly.
    for (double decade = 1; decade <= 1e15; decade *= 10)
        for (double f : kFactors) {
            const double step = increment * f * decade;
            // Span 100, increment 1, a 400-pixel axis and 40-pixel labels: 10 labels fit, steps 1,
            // 2 and 5 need 100, 50 and 20, and step 10 needs 10, so it is chosen.
            if (span / step <= maxLabels)
                return step;
        }
    return increment * 1e15;
}

}  // namespace vx
