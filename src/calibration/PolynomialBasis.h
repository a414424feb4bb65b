// Polynomials kept in a centred and scaled variable u = (x - centre) / scale,
// which keeps fits of raw readings (x near 45 000) well conditioned, and
// their expansion back to ordinary powers of x.
#pragma once

#include <span>
#include <vector>

namespace vx::cal {

struct Scaling {
    double Centre = 0, Scale = 1;
    double U(double x) const { return (x - Centre) / Scale; }
};

// Centre and half-width of the x values (scale 1 when they are all equal).
Scaling ScalingOf(std::span<const double> x);

// The coefficients in powers of x of sum_j d_j u^j.
std::vector<double> ExpandScaled(std::span<const double> d, const Scaling& s);

// c0 + c1 x + ... by Horner's rule.
double EvaluatePolynomial(std::span<const double> c, double x);

}  // namespace vx::cal
