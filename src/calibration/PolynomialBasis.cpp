/*
 * Maps the x range onto -1..1, rewrites a polynomial in that scaled u back into powers of x, and
 * evaluates coefficients in either form by Horner's rule.
 */
#include "calibration/PolynomialBasis.h"

#include <algorithm>
#include <cmath>

namespace vx::cal {

Scaling ScalingOf(std::span<const double> x) {
    Scaling s;
    if (x.empty())
        return s;
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    // Example: x from 44 000 to 46 000 gives centre 45 000 and scale 1 000, so u runs from -1 to
    // 1.
    s.Centre = *lo + (*hi - *lo) / 2;
    s.Scale = (*hi - *lo) / 2;
    // When all x are equal, or the range is NaN or infinite, the scale becomes 1 and U only
    // shifts.
    if (!(s.Scale > 0) || !std::isfinite(s.Scale))
        s.Scale = 1;
    return s;
}

std::vector<double> ExpandScaled(std::span<const double> d, const Scaling& s) {
    // Horner's rule on polynomials: c = c * (x - centre) / scale + d_j.
    std::vector<double> c(d.size(), 0.0);
    // Each outer step replaces c with c·(x - centre)/scale + d_j. Inner k runs downward so that
    // c[k - 1] is still the previous step's value when it is used.
    for (std::size_t j = d.size(); j-- > 0;) {
        for (std::size_t k = d.size() - 1; k > 0; --k)
            c[k] = (c[k - 1] - s.Centre * c[k]) / s.Scale;
        c[0] = -s.Centre * c[0] / s.Scale + d[j];
    }
    return c;
}

double EvaluatePolynomial(std::span<const double> c, double x) {
    double v = 0;
    // Empty coefficients give 0.
    for (std::size_t j = c.size(); j-- > 0;)
        v = v * x + c[j];
    return v;
}

}  // namespace vx::cal
