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
template <typename... Ts>
bool AllFinite(Ts... xs) {
    return (std::isfinite(xs) && ...);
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

// Salinity as a function of X = sqrt(Rt) and dT = T - 15.
double SalinityOfX(double X, double dT) {
    constexpr double a0 = 0.0080, a1 = -0.1692, a2 = 25.3851, a3 = 14.0941, a4 = -7.0261,
                     a5 = 2.7081;
    constexpr double b0 = 0.0005, b1 = -0.0056, b2 = -0.0066, b3 = -0.0375, b4 = 0.0636,
                     b5 = -0.0144;
    const double a = a0 + X * (a1 + X * (a2 + X * (a3 + X * (a4 + X * a5))));
    const double b = b0 + X * (b1 + X * (b2 + X * (b3 + X * (b4 + X * b5))));
    return a + dT / (1.0 + kTempK * dT) * b;
}

// dS/dX of SalinityOfX.
double SalinityOfXSlope(double X, double dT) {
    const double a = -0.1692 + X * (50.7702 + X * (42.2823 + X * (-28.1044 + X * 13.5405)));
    const double b = -0.0056 + X * (-0.0132 + X * (-0.1125 + X * (0.2544 + X * -0.072)));
    return a + dT / (1.0 + kTempK * dT) * b;
}

}  // namespace

double SalinityFromConductivity(double C, double T, double P) noexcept {
    if (C < kLowerLimit) {
        return 0.0;
    }
    const double R = C / kReferenceConductivity;
    const double rt = Rt35(T);
    const double A = PressureA(P);
    const double B = TemperatureB(T);
    const double Cc = TemperatureC(T);
    const double rpDenominator = B + Cc * R;
    const double Rp = 1.0 + A / rpDenominator;
    const double rtRp = rt * Rp;
    const double Rt = R / rtRp;
    // Rp can turn negative for implausible pressures; the root is taken of |Rt|.
    const double X = std::sqrt(std::abs(Rt));
    const double S = SalinityOfX(X, T - 15.0);
    if (!AllFinite(R, rt, A, B, Cc, rpDenominator, Rp, rtRp, Rt, S)) {
        return kFailure;
    }
    return S;
}

double ConductivityFromSalinity(double S, double T, double P) noexcept {
    if (S < kLowerLimit) {
        return 0.0;
    }
    const double dT = T - 15.0;

    // Newton iteration on X = sqrt(Rt). A failure inside a step ends the
    // iteration with the X reached so far; the closing computation below then
    // decides whether the result is usable.
    double X = std::sqrt(S / 35.0);
    double sOfX = SalinityOfX(X, dT);
    if (AllFinite(X, sOfX)) {
        for (int step = 0; step < kMaxNewtonSteps; ++step) {
            const double slope = SalinityOfXSlope(X, dT);
            const double next = X + (S - sOfX) / slope;
            if (!AllFinite(slope, next)) {
                break;
            }
            X = next;
            sOfX = SalinityOfX(X, dT);
            if (!std::isfinite(sOfX) || std::abs(sOfX - S) < kNewtonTolerance) {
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
    const double R = (std::sqrt(std::abs(discriminant)) - b) * 0.5 / Cc;
    const double C = kReferenceConductivity * R;
    if (!AllFinite(rt, rtRt, A, B, Cc, b, discriminant, R, C)) {
        return kFailure;
    }
    return C;
}

}  // namespace vx
