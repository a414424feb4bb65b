/*
 * Works out the texts of the recalculation dialog, scanning raw readings for the measured value
 * and computing new constant terms in closed form.
 */
#include "calibration/CoefficientCalculator.h"

#include <cmath>

#include "calibration/NumberText.h"

namespace vx::cal {

std::string RawNFromConductivity(double g, double h, double i, double c) {
    constexpr int kFirst = 401, kLast = 100000;
    int n = kFirst;
    for (; n <= kLast; ++n) {
        // N is widened to double before squaring so the product cannot overflow int at N = 100000.
        const double v = g + h * n + i * static_cast<double>(n) * n;
        if (v >= c)
            break;
    }
    if (n > kLast)
        return kOverflow;
    // Reaching C already at the first N means the answer may lie below the scanned range.
    if (n == kFirst)
        return kUnderflow;
    return std::to_string(n);
}

std::string NewG(double h, double i, double n, double cRef) {
    if (!(n > 0) || n != std::floor(n) || !std::isfinite(n))
        return {};
    return ExponentText(cRef - h * n - i * n * n, 12);
}

std::string RawRFromTemperature(double a, double b, double c, double t, double kelvin) {
    constexpr int kFirstTenths = 33999;  // 3399.9
    int tenths = kFirstTenths;
    // The scan walks down in tenths, 3399.9, 3399.8, ... 1.0, counting in integers so no error
    // builds up from subtracting 0.1 again and again.
    for (; tenths >= 10; --tenths) {
        const double r = tenths / 10.0;
        const double l = std::log(r);
        double tr = 1 / (a + b * l + c * l * l * l) - kelvin;
        if (!std::isfinite(tr))
            tr = 9999;
        if (tr >= t)
            break;
    }
    if (tenths < 10)
        return kOverflow;
    if (tenths == kFirstTenths)
        return kUnderflow;
    return FixedText(tenths / 10.0, 1);
}

std::string NewA(double b, double c, double r, double tRef, double kelvin) {
    if (!(r > 0) || !std::isfinite(r))
        return {};
    // R is rounded to tenths, the grid RawRFromTemperature returns; 1234.56 gives 1234.6.
    const double rounded = std::round(r * 10) / 10;
    if (!(rounded > 0))
        return {};
    const double l = std::log(rounded);
    const double tk = tRef + kelvin;
    double a = tk == 0 ? 99999 : (1 - (c * l * l * l + b * l) * tk) / tk;
    if (!std::isfinite(a))
        a = 99999;
    if (a >= 90000)
        return kOverflow;
    return ExponentText(a, 12);
}

}  // namespace vx::cal
