#include "Equations.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace vx {
namespace {

constexpr double kSubstituteSalinity = 35.0;  // for a salinity marked missing
constexpr double kLatitudeDefinedAbove = -998.0;
constexpr double kOxygenFailure = 10.0;

// Overflow, division by zero and invalid operations all leave an infinity or
// a NaN in the quantity they produce. Every intermediate is checked, not only
// the result, because a later step can hide them again (x / inf == 0).
template <typename... Ts>
bool AllFinite(Ts... xs) {
    return (std::isfinite(xs) && ...);
}

// --- EOS-80 (UNESCO 1981) ------------------------------------------------

// Density of standard mean ocean water at one atmosphere, kg/m3.
double PureWaterDensity(double T) {
    return 999.842594 +
           T * (6.793952e-2 +
                T * (-9.095290e-3 + T * (1.001685e-4 + T * (-1.120083e-6 + T * 6.536332e-9))));
}

// One-atmosphere density rho(S, T, 0), kg/m3; s15 is S^1.5 as the caller
// chose to form it.
double SurfaceDensity(double S, double s15, double T) {
    const double a =
        0.824493 + T * (-4.0899e-3 + T * (7.6438e-5 + T * (-8.2467e-7 + T * 5.3875e-9)));
    const double b = -5.72466e-3 + T * (1.0227e-4 + T * -1.6546e-6);
    constexpr double c = 4.8314e-4;
    return PureWaterDensity(T) + a * S + b * s15 + c * S * S;
}

// Secant bulk modulus K(S, T, p) in bar, p in bar.
double SecantBulkModulus(double S, double s15, double T, double p) {
    const double kw =
        19652.21 + T * (148.4206 + T * (-2.327105 + T * (1.360477e-2 + T * -5.155288e-5)));
    const double k0 = kw + S * (54.6746 + T * (-0.603459 + T * (1.09987e-2 + T * -6.1670e-5))) +
                      s15 * (7.944e-2 + T * (1.6483e-2 + T * -5.3009e-4));
    const double aw = 3.239908 + T * (1.43713e-3 + T * (1.16092e-4 + T * -5.77905e-7));
    const double a = aw + S * (2.2838e-3 + T * (-1.0981e-5 + T * -1.6078e-6)) + 1.91075e-4 * s15;
    const double bw = 8.50935e-5 + T * (-6.12293e-6 + T * 5.2787e-8);
    const double b = bw + S * (-9.9348e-7 + T * (2.0816e-8 + T * 9.1697e-10));
    return k0 + p * (a + p * b);
}

// --- Gravity --------------------------------------------------------------

// UNESCO 1983 gravity with only the replacement of an exact 0; a non-finite
// result is left for the caller to judge.
double GravityOrNonFinite(double latitudeDeg, double P) {
    const double s = std::sin(std::abs(latitudeDeg) * (std::numbers::pi / 180.0));
    const double x = s * s;
    const double g = 9.780318 * (1.0 + x * (5.2788e-3 + x * 2.36e-5)) + 1.092e-6 * P;
    return g == 0.0 ? kStandardGravity : g;
}

}  // namespace

double SoundVelocity(double S, double T, double P) noexcept {
    const double p = P / 10.0;  // bar

    // Pure water, Cw(T, p).
    const double c0 =
        1402.388 +
        T * (5.03711 + T * (-5.80852e-2 + T * (3.3420e-4 + T * (-1.47800e-6 + T * 3.1464e-9))));
    const double c1 =
        0.153563 + T * (6.8982e-4 + T * (-8.1788e-6 + T * (1.3621e-7 + T * -6.1185e-10)));
    const double c2 =
        3.1260e-5 + T * (-1.7107e-6 + T * (2.5974e-8 + T * (-2.5335e-10 + T * 1.0405e-12)));
    const double c3 = -9.7729e-9 + T * (3.8504e-10 + T * -2.3643e-12);
    const double cw = c0 + p * (c1 + p * (c2 + p * c3));

    // Coefficient of S, A(T, p).
    const double a0 = 1.389 + T * (-1.262e-2 + T * (7.164e-5 + T * (2.006e-6 + T * -3.21e-8)));
    const double a1 =
        9.4742e-5 + T * (-1.2580e-5 + T * (-6.4885e-8 + T * (1.0507e-8 + T * -2.0122e-10)));
    const double a2 = -3.9064e-7 + T * (9.1041e-9 + T * (-1.6002e-10 + T * 7.988e-12));
    const double a3 = 1.100e-10 + T * (6.649e-12 + T * -3.389e-13);
    const double a = a0 + p * (a1 + p * (a2 + p * a3));

    // Coefficients of S^1.5, B(T, p), and of S^2, D(p).
    const double b = -1.922e-2 - 4.42e-5 * T + p * (7.3637e-5 + 1.7945e-7 * T);
    const double d = 1.727e-3 - 7.9836e-6 * p;

    const double s15 = std::sqrt(S * S * S);
    return cw + a * S + b * s15 + d * S * S;
}

double DensityAnomaly(double S, double T, double P, DensityFormula formula) noexcept {
    if (S < kMissingSalinityBelow) {
        S = kSubstituteSalinity;
    }
    if (formula == DensityFormula::SigmaT) {
        const double rho = SurfaceDensity(S, std::sqrt(S * S * S), T);
        return std::isfinite(rho) ? rho - 1000.0 : std::numeric_limits<double>::quiet_NaN();
    }
    const double s15 = std::sqrt(std::abs(S * S * S));
    const double p = P / 10.0;  // bar
    const double rho0 = SurfaceDensity(S, s15, T);
    const double K = SecantBulkModulus(S, s15, T, p);
    const double compression = 1.0 - p / K;
    const double rho = rho0 / compression;
    // An overflowing bulk modulus would otherwise pass for incompressible water.
    if (!AllFinite(p, rho0, K, compression, rho)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return rho - 1000.0;
}

double Gravity(double latitudeDeg, double P) noexcept {
    const double g = GravityOrNonFinite(latitudeDeg, P);
    return std::isfinite(g) ? g : kStandardGravity;
}

double UnescoDepth(double latitudeDeg, double P) noexcept {
    const double latitude =
        latitudeDeg > kLatitudeDefinedAbove ? std::abs(latitudeDeg) : kDefaultLatitude;
    const double g = GravityOrNonFinite(latitude, P);
    const double numerator = (((-1.82e-15 * P + 2.279e-10) * P - 2.2512e-5) * P + 9.72659) * P;
    const double z = numerator / g;
    if (!AllFinite(g, numerator, z)) {
        return P;
    }
    return z;
}

double OxygenSolubility(double S, double T, double airPressureMmHg, double P,
                        OxygenUnit unit) noexcept {
    const double tk = T + 273.15;
    const double tk2 = tk * tk;
    const double tk3 = tk2 * tk;
    const double tk4 = tk2 * tk2;

    // Solubility at one atmosphere of moist air, mg/l.
    const double lnC = -139.34411 + 1.575701e5 / tk - 6.642308e7 / tk2 + 1.243800e10 / tk3 -
                       8.621949e11 / tk4 - S * (1.7674e-2 - 1.0754e1 / tk + 2.1407e3 / tk2);
    const double cStar = std::exp(lnC);

    // Correction to the actual air pressure, in atmospheres.
    const double p = airPressureMmHg * 0.00131578955679;
    const double u = std::exp(11.8571 - 3840.7 / tk - 216961.0 / tk2);  // water vapour, atm
    const double theta = 0.000975 - 1.426e-5 * T + 6.436e-8 * T * T;
    const double denominator = (1.0 - u) * (1.0 - theta);
    const double F = denominator == 0.0 ? 1.0 : (p - u) * (1.0 - theta * p) / denominator;
    const double cp = cStar * F;  // mg/l
    if (!AllFinite(tk, tk2, tk3, tk4, lnC, cStar, p, u, theta, denominator, F, cp)) {
        return kOxygenFailure;
    }

    double result = cp;
    switch (unit) {
        case OxygenUnit::MgPerL:
            break;
        case OxygenUnit::MlPerL:
            result = cp * 22.391 / 31.998;
            break;
        case OxygenUnit::UmolPerL:
            result = cp * 1000.0 / 31.998;
            break;
        case OxygenUnit::UmolPerKg: {
            const double rho = DensityAnomaly(S, T, P, DensityFormula::InSitu);
            const double kgPerL = rho / 1000.0 + 1.0;
            result = cp * 22.391 * 1000.0 / (kgPerL * 716.467218);
            if (!AllFinite(rho, kgPerL)) {
                return kOxygenFailure;
            }
            break;
        }
    }
    return std::isfinite(result) ? result : kOxygenFailure;
}

double AdiabaticLapseRate(double S, double T, double P) noexcept {
    const double ds = S - 35.0;
    return (((-2.1687e-16 * T + 1.8676e-14) * T - 4.6206e-13) * P +
            ((2.7759e-12 * T - 1.1351e-10) * ds +
             ((-5.4481e-14 * T + 8.733e-12) * T - 6.7795e-10) * T + 1.8741e-8)) *
               P +
           (-4.2393e-8 * T + 1.8932e-6) * ds + ((6.6228e-10 * T - 6.836e-8) * T + 8.5258e-6) * T +
           3.5803e-5;
}

double PotentialTemperature(double S, double T, double P, double Pref) noexcept {
    // The coefficients of the published integration (Gill's variant of the
    // Runge-Kutta method), kept as printed.
    const double h = Pref - P;
    double xk = h * AdiabaticLapseRate(S, T, P);
    double t = T + 0.5 * xk;
    double q = xk;
    double p = P + 0.5 * h;
    xk = h * AdiabaticLapseRate(S, t, p);
    t += 0.29289322 * (xk - q);
    q = 0.58578644 * xk + 0.121320344 * q;
    xk = h * AdiabaticLapseRate(S, t, p);
    t += 1.707106781 * (xk - q);
    q = 3.414213562 * xk - 4.121320344 * q;
    p += 0.5 * h;
    xk = h * AdiabaticLapseRate(S, t, p);
    const double theta = t + (xk - 2.0 * q) / 6.0;
    return std::isfinite(theta) ? theta : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace vx
