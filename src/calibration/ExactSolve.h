// Exact solves of small systems: the coefficients of a formula through as
// many points as it has coefficients. Elimination with full pivoting on the
// column-equilibrated matrix, then iterative refinement with residuals from
// compensated dot products, so that a well-posed system comes out correct
// to nearly the last digit. Singular systems give nothing.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace vx::cal {

// Rows of a with the right-hand side b (n = b.size(), at most 8).
std::optional<std::vector<double>> SolveLinearSystem(const std::vector<std::vector<double>>& a,
                                                     const std::vector<double>& b);

// c0 + c1 x + ... + c(n-1) x^(n-1) through the n points; nothing when two x
// are equal or a value is not finite.
std::optional<std::vector<double>> PolynomialThroughPoints(std::span<const double> x,
                                                           std::span<const double> y);

// sum a_i b_i as if computed in twice the working precision.
double CompensatedDot(std::span<const double> a, std::span<const double> b);

}  // namespace vx::cal
