/*
 * Converts five target saturations into raw readings through the old line and fits the targets
 * against those readings with a degree-1 OrthoPolyFit, which gives the new line B0 + B1·raw.
 */
#include "calibration/RinkoFit.h"

#include <array>
#include <cmath>

#include "calibration/OrthoPolyFit.h"

namespace vx::cal {

std::optional<RinkoLine> RinkoRecalibrate(double a0, double a1, double m, double k) {
    if (!(m > 0) || !(k > 0) || a1 == 0 || !std::isfinite(a0) || !std::isfinite(a1))
        return std::nullopt;
    const std::array<double, 5> x = {200, 100, 80, 50, 0};
    std::array<double, 5> n{};
    for (std::size_t i = 0; i < x.size(); ++i)
        n[i] = (x[i] * m * k - a0) / a1;
    const OrthoPolyResult fit = OrthoPolyFit(n, x, 1);
    if (!fit.Ok() || fit.Coefficients.size() < 2)
        return std::nullopt;
    RinkoLine line{fit.Coefficients[0], fit.Coefficients[1]};
    // Only a rounding remainder near zero is cleared; larger offsets are kept as fitted.
    if (std::fabs(line.B0) < 1e-10)
        line.B0 = 0;
    return line;
}

}  // namespace vx::cal
