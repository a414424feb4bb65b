// The special functions of the fit probabilities.
#pragma once

#include <optional>

namespace vx::cal {

// ln Gamma(x) for x > 0 by the Lanczos series.
double LogGamma(double x);

// The regularised incomplete beta function I_x(a, b) for a, b > 0 and
// 0 <= x <= 1, by its continued fraction (at most 100 terms, tolerance
// 3e-8); nothing outside that domain.
std::optional<double> IncompleteBeta(double a, double b, double x);

// The probability that an F-distributed value with (df1, df2) degrees of
// freedom exceeds f: I_(df2 / (df2 + df1 f))(df2 / 2, df1 / 2). Nothing
// without degrees of freedom or for a negative f; 0 for an infinite f.
std::optional<double> FProbability(double f, double df1, double df2);

}  // namespace vx::cal
