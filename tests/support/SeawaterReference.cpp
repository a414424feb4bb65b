/*
 * Recomputes the UNESCO 44 seawater formulas and the Benson and Krause oxygen solubility as plain
 * functions of their arguments. Each formula is written out as polynomials whose coefficient
 * arrays Poly evaluates in ascending powers. No state is shared, so the functions can be called in
 * any order. The only call between them is UnescoDepth dividing by Gravity.
 */
#include "support/SeawaterReference.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace vx::ref {
namespace {

// c[0] + c[1]·x + c[2]·x² + ...
template <std::size_t N>
double Poly(const std::array<double, N>& c, double x) {
    // Powers grow by one multiplication per coefficient. For c = {1, 2, 3} and x = 2 the result is
    // 1 + 2·2 + 3·4 = 17. An empty array gives 0.
    double sum = 0.0, power = 1.0;
    for (double k : c) {
        sum += k * power;
        power *= x;
    }
    return sum;
}

}  // namespace

double Salinity(double conductivity, double t, double p) {
    // UNESCO 44, SAL78: R = C / C(35, 15, 0).
    const double r = conductivity / 42.914;
    const std::array<double, 5> c = {0.6766097, 2.00564e-2, 1.104259e-4, -6.9698e-7, 1.0031e-9};
    // rt is a polynomial in temperature alone. At t = 15 it comes to about 0.99999999, so R at 15
    // °C is barely rescaled.
    const double rt = Poly(c, t);
    const double numerator = p * (2.070e-5 + p * (-6.370e-10 + p * 3.989e-15));
    const double denominator =
        1.0 + 3.426e-2 * t + 4.464e-4 * t * t + (4.215e-1 - 3.107e-3 * t) * r;
    // At p = 0 the numerator is 0, so rp is exactly 1 and the pressure correction vanishes.
    const double rp = 1.0 + numerator / denominator;
    // fabs keeps the square root real when the ratio is negative, so a negative conductivity still
    // yields a number.
    const double x = std::sqrt(std::fabs(r / (rp * rt)));
    const std::array<double, 6> a = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
    const std::array<double, 6> b = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};
    const double dt = t - 15.0;
    // At t = 15, dt is 0 and only Poly(a, x) remains. The a coefficients sum to 35.0000. So
    // conductivity 42.914 at 15 °C and 0 dbar gives r = 1, rp = 1, rt ≈ 1 and x ≈ 1, which yields
    // salinity 35.
    return Poly(a, x) + dt / (1.0 + 0.0162 * dt) * Poly(b, x);
}

double SoundVelocity(double s, double t, double p) {
    // Chen and Millero (1977) in the form of UNESCO 44; pressure in bar.
    const double bar = p / 10.0;
    const double cw =
        Poly(std::array<double, 6>{1402.388, 5.03711, -5.80852e-2, 3.3420e-4, -1.47800e-6,
                                   3.1464e-9},
             t) +
        bar * Poly(std::array<double, 5>{0.153563, 6.8982e-4, -8.1788e-6, 1.3621e-7, -6.1185e-10},
                   t) +
        bar * bar *
            Poly(std::array<double, 5>{3.1260e-5, -1.7107e-6, 2.5974e-8, -2.5335e-10, 1.0405e-12},
                 t) +
        bar * bar * bar * Poly(std::array<double, 3>{-9.7729e-9, 3.8504e-10, -2.3643e-12}, t);
    const double a =
        Poly(std::array<double, 5>{1.389, -1.262e-2, 7.164e-5, 2.006e-6, -3.21e-8}, t) +
        bar * Poly(std::array<double, 5>{9.4742e-5, -1.2580e-5, -6.4885e-8, 1.0507e-8, -2.0122e-10},
                   t) +
        bar * bar * Poly(std::array<double, 4>{-3.9064e-7, 9.1041e-9, -1.6002e-10, 7.988e-12}, t) +
        bar * bar * bar * Poly(std::array<double, 3>{1.100e-10, 6.649e-12, -3.389e-13}, t);
    const double b = -1.922e-2 - 4.42e-5 * t + bar * (7.3637e-5 + 1.7945e-7 * t);
    const double d = 1.727e-3 - 7.9836e-6 * bar;
    // cw is the pure-water velocity. Salinity adds terms in S, S^1.5 and S², so s = 0 returns cw
    // alone.
    return cw + a * s + b * s * std::sqrt(s) + d * s * s;
}

double Density(double s, double t, double p) {
    // EOS-80 (UNESCO 44): one-atmosphere density and secant bulk modulus.
    const double s15 = s * std::sqrt(std::fabs(s));
    const double water = Poly(std::array<double, 6>{999.842594, 6.793952e-2, -9.095290e-3,
                                                    1.001685e-4, -1.120083e-6, 6.536332e-9},
                              t);
    const double rho0 =
        water +
        s * Poly(std::array<double, 5>{8.24493e-1, -4.0899e-3, 7.6438e-5, -8.2467e-7, 5.3875e-9},
                 t) +
        s15 * Poly(std::array<double, 3>{-5.72466e-3, 1.0227e-4, -1.6546e-6}, t) +
        4.8314e-4 * s * s;
    // Only an exact zero skips the bulk modulus. Any other pressure, however small, goes through
    // the secant formula below.
    if (p == 0.0)
        return rho0;
    const double bar = p / 10.0;
    const double kw =
        Poly(std::array<double, 5>{19652.21, 148.4206, -2.327105, 1.360477e-2, -5.155288e-5}, t);
    const double k0 =
        kw + s * Poly(std::array<double, 4>{54.6746, -0.603459, 1.09987e-2, -6.1670e-5}, t) +
        s15 * Poly(std::array<double, 3>{7.944e-2, 1.6483e-2, -5.3009e-4}, t);
    const double aw = Poly(std::array<double, 4>{3.239908, 1.43713e-3, 1.16092e-4, -5.77905e-7}, t);
    const double a = aw + s * Poly(std::array<double, 3>{2.2838e-3, -1.0981e-5, -1.6078e-6}, t) +
                     1.91075e-4 * s15;
    const double bw = Poly(std::array<double, 3>{8.50935e-5, -6.12293e-6, 5.2787e-8}, t);
    const double b = bw + s * Poly(std::array<double, 3>{-9.9348e-7, 2.0816e-8, 9.1697e-10}, t);
    const double k = k0 + a * bar + b * bar * bar;
    // Worked example at s = 0, t = 0, p = 1000 dbar: bar = 100 and k = 19652.21 + 323.99 + 0.85 ≈
    // 19977.05. That gives bar/k ≈ 0.005006, so density ≈ rho0 · 1.00503.
    return rho0 / (1.0 - bar / k);
}

double Gravity(double latitude, double p) {
    // sin² is the same for ±latitude, so northern and southern latitudes give equal gravity.
    const double sine = std::sin(std::fabs(latitude) * M_PI / 180.0);
    const double x = sine * sine;
    // At the equator (x = 0) and p = 0 this gives exactly 9.780318. Pressure adds a small linear
    // term.
    return 9.780318 * (1.0 + 5.2788e-3 * x + 2.36e-5 * x * x) + 1.092e-6 * p;
}

double UnescoDepth(double latitude, double p) {
    // Saunders and Fofonoff, as UNESCO 44 gives it (no geopotential anomaly).
    const double z = Poly(std::array<double, 5>{0.0, 9.72659, -2.2512e-5, 2.279e-10, -1.82e-15}, p);
    // The polynomial has no constant term, so p = 0 gives depth 0. Gravity is taken at the same
    // pressure.
    return z / Gravity(latitude, p);
}

double OxygenSolubilityMgPerL(double s, double t, double airPressureMmHg) {
    // The solubility fit uses absolute temperature, so t is converted to kelvin.
    const double tk = t + 273.15;
    const double lnC = -139.34411 + 1.575701e5 / tk - 6.642308e7 / (tk * tk) +
                       1.243800e10 / (tk * tk * tk) - 8.621949e11 / (tk * tk * tk * tk) -
                       s * (1.7674e-2 - 1.0754e1 / tk + 2.1407e3 / (tk * tk));
    // The ratio to 760 mm Hg expresses the air pressure in atmospheres.
    const double atm = airPressureMmHg / 760.0;
    const double vapour = std::exp(11.8571 - 3840.7 / tk - 216961.0 / (tk * tk));
    const double theta = 0.000975 - 1.426e-5 * t + 6.436e-8 * t * t;
    // At atm = 1 the numerator equals the denominator and factor is exactly 1. Standard air
    // pressure therefore returns exp(lnC) unchanged.
    const double factor = (atm - vapour) * (1.0 - theta * atm) / ((1.0 - vapour) * (1.0 - theta));
    return std::exp(lnC) * factor;
}

}  // namespace vx::ref
