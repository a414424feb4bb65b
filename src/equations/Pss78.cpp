#include "Pss78.h"

#include <cmath>

namespace vx {
namespace {

constexpr double kReferenceConductivity = 42.914;  // C(35, 15, 0), mS/cm
constexpr double kLowerLimit = 0.01;  // below this conductivity or salinity the result is 0
constexpr double kFailure = 99.0;

constexpr int kMaxNewtonSteps = 400;
constexpr double kNewtonTolerance = 1e-9;  // on |S(X) - S|

// Overflow, division by zero and invalid operations all leave an infinity or
// a NaN in the quantity they produce. Checking every intermediate, not only
// the result, matters: a later step can hide them again (x / inf == 0).
// 0 * x is 0 for every finite x and NaN for an infinity or a NaN, so one
// sum tests them all without a branch per value.
template <typename... Ts>
bool AllFinite(Ts... xs) {
    return !std::isnan((0.0 + ... + (0.0 * xs)));
}

// rt(T): conductivity ratio of S = 35 seawater at T to that at 15 degC, P = 0.
double Rt35(double T) {
    constexpr double c0 = 0.6766097, c1 = 2.00564e-2, c2 = 1.104259e-4, c3 = -6.9698e-7,
                     c4 = 1.0031e-9;
    return c0 + T * (c1 + T * (c2 + T * (c3 + T * c4)));
}

// Pressure correction Rp = 1 + A(P) / (B(T) + C(T) * R).
double PressureA(double P) {
    constexpr double e1 = 2.070e-5, e2 = -6.370e-10, e3 = 3.989e-15;
    return P * (e1 + P * (e2 + P * e3));
}

double TemperatureB(double T) {
    constexpr double d1 = 3.426e-2, d2 = 4.464e-4;
    return 1.0 + T * (d1 + T * d2);
}

double TemperatureC(double T) {
    constexpr double d3 = 4.215e-1, d4 = -3.107e-3;
    return d3 + d4 * T;
}

constexpr double kTempK = 0.0162;

// The salinity polynomial in X = sqrt(Rt):
//   S(X) = sum a[i] X^i + dT / (1 + k dT) * sum b[i] X^i,  dT = T - 15.
constexpr double kA[6] = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
constexpr double kB[6] = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};

// For one temperature the two sums are one polynomial with coefficients
// a[i] + f * b[i], f = dT / (1 + k dT). Estrin's form keeps the chain of
// dependent operations short: the Newton loop below waits on it every step.
struct SalinityPolynomial {
    double c[6];

    explicit SalinityPolynomial(double f) {
        for (int i = 0; i < 6; ++i) {
            c[i] = kA[i] + f * kB[i];
        }
    }

    double Value(double X) const {
        const double X2 = X * X;
        return (c[0] + c[1] * X) + X2 * ((c[2] + c[3] * X) + X2 * (c[4] + c[5] * X));
    }

    // dS/dX.
    double Slope(double X) const {
        const double X2 = X * X;
        return (c[1] + 2.0 * c[2] * X) + X2 * ((3.0 * c[3] + 4.0 * c[4] * X) + X2 * (5.0 * c[5]));
    }
};

double TemperatureFactor(double T) {
    const double dT = T - 15.0;
    return dT / (1.0 + kTempK * dT);
}

}  // namespace

double SalinityFromConductivity(double C, double T, double P) noexcept {
    if (C < kLowerLimit) {
        return 0.0;
    }
    const double R = C * (1.0 / kReferenceConductivity);
    const double rt = Rt35(T);
    const double A = PressureA(P);
    const double B = TemperatureB(T);
    const double Cc = TemperatureC(T);
    const double rpDenominator = B + Cc * R;
    const double rtRp = rt * (1.0 + A / rpDenominator);
    const double Rt = R / rtRp;
    // Rp can turn negative for implausible pressures; the root is taken of |Rt|.
    const double X = std::sqrt(std::abs(Rt));
    const double f = TemperatureFactor(T);
    const double S = SalinityPolynomial(f).Value(X);
    // An infinity or NaN in any other intermediate reaches one of these three:
    // the hiding divisions are A / rpDenominator and R / rtRp.
    if (!AllFinite(rpDenominator, rtRp, S)) {
        return kFailure;
    }
    return S;
}

double ConductivityFromSalinity(double S, double T, double P) noexcept {
    if (S < kLowerLimit) {
        return 0.0;
    }
    const double f = TemperatureFactor(T);
    const SalinityPolynomial salinity(f);

    // Newton iteration on X = sqrt(Rt). A failure inside a step ends the
    // iteration with the X reached so far; the closing computation below then
    // decides whether the result is usable.
    double X = std::sqrt(S * (1.0 / 35.0));
    double error = salinity.Value(X) - S;
    if (AllFinite(X, f, error)) {
        for (int step = 0; step < kMaxNewtonSteps; ++step) {
            const double slope = salinity.Slope(X);
            const double next = X - error / slope;
            if (!AllFinite(slope, next)) {
                break;
            }
            X = next;
            error = salinity.Value(X) - S;
            if (!std::isfinite(error) || std::abs(error) < kNewtonTolerance) {
                break;
            }
        }
    }

    // With rtRt = rt * Rt, R is the positive root of
    //   Cc * R^2 + (B - rtRt * Cc) * R - rtRt * (A + B) = 0.
    const double rt = Rt35(T);
    const double rtRt = rt * X * X;
    const double A = PressureA(P);
    const double B = TemperatureB(T);
    const double Cc = TemperatureC(T);
    const double b = B - rtRt * Cc;
    const double discriminant = b * b + 4.0 * Cc * rtRt * (A + B);
    const double R = (std::sqrt(std::abs(discriminant)) - b) * (0.5 / Cc);
    const double C = kReferenceConductivity * R;
    if (!AllFinite(rt, rtRt, A, B, Cc, b, discriminant, R, C)) {
        return kFailure;
    }
    return C;
}

}  // namespace vx
