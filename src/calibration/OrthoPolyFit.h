// Least squares polynomials built from polynomials orthogonal over the
// points (three-term recurrence, normalised to unit length), with the fit
// statistics the calibration pages show. Used for the conductivity
// polynomials, the thermistor cubic in ln R and the drift fits.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace vx::cal {

struct OrthoPolyResult {
    // c0 + c1 x + ... + c(degree) x^degree; empty when the fit could not be
    // made (fewer points than degree + 1, fewer distinct x, values not finite).
    std::vector<double> Coefficients;
    double Sse = 0;  // residual sum of squares
    double Ssr = 0;  // explained sum of squares about the mean
    double R2 = 0;   // SSR / (SSR + SSE), 0 when that sum is not positive
    // 1 - (n - 1) / (n - degree - 1) * (1 - r^2); r^2 when n = degree + 1.
    double AdjustedR2 = 0;
    // SSE / (n - degree - 1): none when n = degree + 1.
    std::optional<double> ResidualVariance;
    // sqrt(s^2 / (sum x^2 - (sum x)^2 / n)): none without s^2 or when all x
    // are equal.
    std::optional<double> StandardError;
    // Probability of an F as large as SSR / degree over s^2 by chance.
    std::optional<double> FProbability;

    bool Ok() const { return !Coefficients.empty(); }
};

OrthoPolyResult OrthoPolyFit(std::span<const double> x, std::span<const double> y, int degree);

}  // namespace vx::cal
