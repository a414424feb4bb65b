/*
 * Computes the probability of an F value through the regularised incomplete beta function.
 * FProbability maps f to the beta argument. IncompleteBeta multiplies a prefactor, built from
 * LogGamma, by the continued fraction BetaFraction. It evaluates the fraction at x directly or
 * through the symmetry I_x(a, b) = 1 - I_(1-x)(b, a), picking the side where the fraction
 * converges quickly.
 */
#include "calibration/Probability.h"

#include <cmath>

namespace vx::cal {
namespace {

// The continued fraction of the incomplete beta function by the modified
// Lentz method.
double BetaFraction(double a, double b, double x) {
    constexpr int kMaxTerms = 100;
    constexpr double kTolerance = 3e-8;
    constexpr double kSmallest = 1e-30;
    // Denominators smaller than 1e-30 in size are replaced by 1e-30, so the Lentz steps never
    // divide by zero.
    const auto guard = [](double v) { return std::fabs(v) < kSmallest ? kSmallest : v; };
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1;
    double d = 1 / guard(1 - qab * x / qap);
    double h = d;
    for (int m = 1; m <= kMaxTerms; ++m) {
        const int m2 = 2 * m;
        // The even-numbered term of the fraction; the line at the second update below is the
        // odd-numbered term.
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 / guard(1 + aa * d);
        c = guard(1 + aa / c);
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 / guard(1 + aa * d);
        c = guard(1 + aa / c);
        const double delta = d * c;
        h *= delta;
        // The loop stops once a step changes h by less than 3e-8 relative. After 100 terms the
        // current h is returned without any error.
        if (std::fabs(delta - 1) < kTolerance)
            break;
    }
    return h;
}

}  // namespace

double LogGamma(double x) {
    static constexpr double kLanczos[6] = {76.18009172947146,     -86.50532032941677,
                                           24.01409824083091,     -1.231739572450155,
                                           0.1208650973866179e-2, -0.5395239384953e-5};
    double y = x;
    const double t = x + 5.5 - (x + 0.5) * std::log(x + 5.5);
    double series = 1.000000000190015;
    for (double c : kLanczos)
        series += c / ++y;
    return -t + std::log(2.5066282746310005 * series / x);
}

std::optional<double> IncompleteBeta(double a, double b, double x) {
    if (!(a > 0) || !(b > 0) || !(x >= 0) || !(x <= 1))
        return std::nullopt;
    // The endpoints are returned exactly; at these values log(x) or log(1 - x) would be infinite.
    if (x == 0 || x == 1)
        return x;
    const double front = std::exp(LogGamma(a + b) - LogGamma(a) - LogGamma(b) + a * std::log(x) +
                                  b * std::log(1 - x));
    // Example: for a = b = 1 the switch point is 0.5, so x = 0.3 uses the fraction at 0.3, while x
    // = 0.8 uses 1 minus the fraction at 0.2.
    double value = x < (a + 1) / (a + b + 2) ? front * BetaFraction(a, b, x) / a
                                             : 1 - front * BetaFraction(b, a, 1 - x) / b;
    if (!std::isfinite(value))
        return std::nullopt;
    // The result is clamped so that rounding in the fraction cannot leave the 0..1 range.
    return std::fmin(1.0, std::fmax(0.0, value));
}

std::optional<double> FProbability(double f, double df1, double df2) {
    if (!(df1 > 0) || !(df2 > 0) || !(f >= 0))
        return std::nullopt;
    if (std::isinf(f))
        return 0.0;
    // Example: f = 0 gives a beta argument of 1, and the probability is 1.
    return IncompleteBeta(df2 / 2, df1 / 2, df2 / (df2 + df1 * f));
}

}  // namespace vx::cal
