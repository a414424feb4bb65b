/*
 * Fits a least squares polynomial through polynomials p_0 to p_degree that are orthonormal under
 * the sum over the scaled points u. Each p_k is kept twice: as its values at the points and as its
 * coefficients in powers of u. Projecting y onto p_k adds c·p_k to the fitted values and c times
 * its coefficients to d. ExpandScaled then turns d into powers of x. The statistics use only the
 * fitted values, and the F probability comes from FProbability.
 */
#include "calibration/OrthoPolyFit.h"

#include <cmath>
#include <limits>

#include "calibration/PolynomialBasis.h"
#include "calibration/Probability.h"

namespace vx::cal {
namespace {

// The loop runs over a.size(), so b must be at least as long as a.
double Dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

}  // namespace

OrthoPolyResult OrthoPolyFit(std::span<const double> x, std::span<const double> y, int degree) {
    OrthoPolyResult result;
    const std::size_t n = std::min(x.size(), y.size());
    // Too few points, or a negative degree, returns an empty result, for which Ok() is false.
    if (degree < 0 || n < static_cast<std::size_t>(degree) + 1)
        return result;
    x = x.first(n);
    y = y.first(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return result;
    const Scaling scaling = ScalingOf(x);
    const auto terms = static_cast<std::size_t>(degree) + 1;
    std::vector<double> u(n);
    for (std::size_t i = 0; i < n; ++i)
        u[i] = scaling.U(x[i]);

    // values[k][i] = p_k(u_i), power[k][j] = coefficient of u^j in p_k.
    std::vector<std::vector<double>> values, power;
    // p_0 is the constant 1/sqrt(n), whose squared values sum to n·(1/n) = 1, giving it unit
    // length.
    values.emplace_back(n, 1 / std::sqrt(static_cast<double>(n)));
    power.emplace_back(terms, 0.0);
    power[0][0] = values[0][0];
    std::vector<double> d(terms, 0.0);  // the fit in powers of u
    std::vector<double> fitted(n, 0.0);
    const std::vector<double> yv(y.begin(), y.end());
    double beta = 0;
    for (std::size_t k = 0;; ++k) {
        // Because the p_k are orthonormal, c = <p_k, y> is the least squares weight of p_k on its
        // own, and earlier weights do not change as k grows.
        const double c = Dot(values[k], yv);
        for (std::size_t i = 0; i < n; ++i)
            fitted[i] += c * values[k][i];
        for (std::size_t j = 0; j < terms; ++j)
            d[j] += c * power[k][j];
        if (k + 1 == terms)
            break;
        // q = (u - alpha) p_k - beta p_(k-1), made orthogonal once more to
        // every earlier polynomial against rounding.
        std::vector<double> q(n), qPower(terms, 0.0);
        double alpha = 0;
        for (std::size_t i = 0; i < n; ++i)
            alpha += u[i] * values[k][i] * values[k][i];
        for (std::size_t i = 0; i < n; ++i)
            q[i] = (u[i] - alpha) * values[k][i] - (k > 0 ? beta * values[k - 1][i] : 0);
        for (std::size_t j = 0; j < terms; ++j) {
            // Multiplying by u shifts every coefficient up one power. p_k has degree k ≤ terms - 2
            // here, so nothing is pushed past the last slot.
            const double shifted = j > 0 ? power[k][j - 1] : 0;
            qPower[j] = shifted - alpha * power[k][j] - (k > 0 ? beta * power[k - 1][j] : 0);
        }
        // Subtracting the projection onto every earlier p_m, in both the values and the
        // coefficients, restores orthogonality that rounding in the recurrence loses.
        for (std::size_t m = 0; m <= k; ++m) {
            const double t = Dot(q, values[m]);
            for (std::size_t i = 0; i < n; ++i)
                q[i] -= t * values[m][i];
            for (std::size_t j = 0; j < terms; ++j)
                qPower[j] -= t * power[m][j];
        }
        beta = std::sqrt(Dot(q, q));
        // u lies in -1..1: a polynomial of this degree that vanishes at
        // every point to rounding means too few distinct x.
        if (!(beta > 1e-10 * std::sqrt(static_cast<double>(n))))
            return result;
        for (double& v : q)
            v /= beta;
        for (double& v : qPower)
            v /= beta;
        values.push_back(std::move(q));
        power.push_back(std::move(qPower));
    }
    result.Coefficients = ExpandScaled(d, scaling);
    // The expansion back to x can overflow when the centre is large against the scale, and such a
    // result is discarded.
    for (double v : result.Coefficients)
        if (!std::isfinite(v)) {
            result.Coefficients.clear();
            return result;
        }

    double meanY = 0, meanX = 0;
    for (std::size_t i = 0; i < n; ++i) {
        meanY += y[i];
        meanX += x[i];
    }
    meanY /= static_cast<double>(n);
    meanX /= static_cast<double>(n);
    double sxx = 0;
    bool allXEqual = true;
    for (std::size_t i = 0; i < n; ++i) {
        result.Sse += (y[i] - fitted[i]) * (y[i] - fitted[i]);
        result.Ssr += (fitted[i] - meanY) * (fitted[i] - meanY);
        sxx += (x[i] - meanX) * (x[i] - meanX);
        allXEqual = allXEqual && x[i] == x[0];
    }
    // Sums at the level of rounding (constant y fitted exactly) count as 0.
    double largest = 0;
    for (double v : y)
        largest = std::fmax(largest, std::fabs(v));
    // Example: constant y = 5 is fitted exactly, so Ssr and Sse are both near zero and below
    // n·noise², and R2 is reported as 0 instead of noise divided by noise.
    const double noise = 64 * std::numeric_limits<double>::epsilon() * largest;
    const double total = result.Ssr + result.Sse;
    result.R2 = total > noise * noise * static_cast<double>(n) ? result.Ssr / total : 0;
    // freedom is 0 when n = degree + 1. The optional fields then stay empty, and AdjustedR2 keeps
    // the plain R2.
    const double freedom = static_cast<double>(n) - degree - 1;
    result.AdjustedR2 = result.R2;
    if (freedom > 0) {
        result.AdjustedR2 = 1 - (static_cast<double>(n) - 1) / freedom * (1 - result.R2);
        result.ResidualVariance = result.Sse / freedom;
        if (!allXEqual && sxx > 0)
            result.StandardError = std::sqrt(*result.ResidualVariance / sxx);
        // F is (Ssr / degree) / s². When Sse is 0 but Ssr is positive, the fit is exact and the
        // probability is set to 0 directly. When both are 0, no probability is given.
        if (degree > 0 && result.Sse > 0)
            result.FProbability =
                FProbability(result.Ssr / degree / *result.ResidualVariance, degree, freedom);
        else if (degree > 0 && result.Ssr > 0)
            result.FProbability = 0.0;  // a perfect fit
    }
    return result;
}

}  // namespace vx::cal
