// The freezing temperature of seawater: the temperature at which the
// chemical potential of water in seawater equals that of ice Ih (IAPWS-06),
// found by Newton steps from the polynomial estimate of McDougall et al. 2014.
#include <cmath>
#include <complex>

#include "seawater/Teos10.h"
#include "seawater/Teos10Gibbs.h"

namespace vx::teos10 {
namespace {

// Adding this to a Celsius temperature gives kelvin, for the ice function's tau.
constexpr double kCelsiusZero = 273.15;
// kSalinityScale times SA is the square of the salinity variable x that the Gibbs polynomials use.
constexpr double kSalinityScale = 0.0248826675584615;  // 1 / (40 * uPS)

// The freezing temperature of air-free seawater, the polynomial fit.
double FreezingEstimate(double SA, double p) {
    // The fit's variables: s = SA/100, its square root x, and q = p/10^4 dbar. At SA = 0 and p = 0
    // every term but t0 vanishes, so the estimate is t0 = 0.002519 °C.
    const double s = SA * 1e-2, x = std::sqrt(s), q = p * 1e-4;
    constexpr double t0 = 0.002519, t1 = -5.946302841607319, t2 = 4.136051661346983,
                     t3 = -1.115150523403847e1, t4 = 1.476878746184548e1, t5 = -1.088873263630961e1,
                     t6 = 2.961018839640730, t7 = -7.433320943962606, t8 = -1.561578562479883,
                     t9 = 4.073774363480365e-2, t10 = 1.158414435887717e-2,
                     t11 = -4.122639292422863e-1, t12 = -1.123186915628260e-1,
                     t13 = 5.715012685553502e-1, t14 = 2.021682115652684e-1,
                     t15 = 4.140574258089767e-2, t16 = -6.034228641903586e-1,
                     t17 = -1.205825928146808e-2, t18 = -2.812172968619369e-1,
                     t19 = 1.877244474023750e-2, t20 = -1.204395563789007e-1,
                     t21 = 2.349147739749606e-1, t22 = 2.748444541144219e-3;
    // The first group holds the terms in salinity alone, the second those in pressure alone, and
    // the third the cross terms, which vanish when either SA or p is 0.
    return t0 + s * (t1 + x * (t2 + x * (t3 + x * (t4 + x * (t5 + t6 * x))))) +
           q * (t7 + q * (t8 + t9 * q)) +
           s * q *
               (t10 + q * (t12 + q * (t15 + t21 * s)) + s * (t13 + t17 * q + t19 * s) +
                x * (t11 + q * (t14 + t18 * q) + s * (t16 + t20 * q + t22 * s)));
}

// Chemical potential of water in seawater, J/g.
double WaterPotential(double SA, double t, double p) {
    // The scaled variables: x2 = kSalinityScale·SA, y = t/40, z = p/10^4 dbar. Because x is a
    // square root, SA must not be negative.
    const double x2 = kSalinityScale * SA, x = std::sqrt(x2), y = t * 0.025, z = p * 1e-4;
    // The pure-water part depends on y and z only.
    const double pure =
        101.342743139674 +
        z * (100015.695367145 +
             z * (-2544.5765420363 +
                  z * (284.517778446287 +
                       z * (-33.3146754253611 + (4.20263108803084 - 0.546428511471039 * z) * z)))) +
        y * (5.90578347909402 +
             z * (-270.983805184062 +
                  z * (776.153611613101 +
                       z * (-196.51255088122 + (28.9796526294175 - 2.13290083518327 * z) * z))) +
             y * (-12357.785933039 +
                  z * (1455.0364540468 +
                       z * (-756.558385769359 +
                            z * (273.479662323528 +
                                 z * (-55.5604063817218 + 4.34420671917197 * z)))) +
                  y * (736.741204151612 +
                       z * (-672.50778314507 +
                            z * (499.360390819152 +
                                 z * (-239.545330654412 +
                                      (48.8012518593872 - 1.66307106208905 * z) * z))) +
                       y * (-148.185936433658 +
                            z * (397.968445406972 +
                                 z * (-301.815380621876 +
                                      (152.196371733841 - 26.3748377232802 * z) * z)) +
                            y * (58.0259125842571 +
                                 z * (-194.618310617595 +
                                      z * (120.520654902025 +
                                           z * (-55.2723052340152 + 6.48190668077221 * z))) +
                                 y * (-18.9843846514172 +
                                      y * (3.05081646487967 - 9.63108119393062 * z) +
                                      z * (63.5113936641785 +
                                           z * (-22.2897317140459 + 8.17060541818112 * z))))))));
    // The saline part is x2 times a polynomial in x, y and z, so it is 0 for fresh water.
    const double saline =
        x2 *
        (1416.27648484197 +
         x * (-2432.14662381794 +
              x * (2025.80115603697 +
                   y * (543.835333000098 +
                        y * (-68.5572509204491 +
                             y * (49.3667694856254 +
                                  y * (-17.1397577419788 + 2.49697009569508 * y))) -
                        22.6683558512829 * z) +
                   x * (-1091.66841042967 - 196.028306689776 * y +
                        x * (374.60123787784 - 48.5891069025409 * x + 36.7571622995805 * y) +
                        36.0284195611086 * z) +
                   z * (-54.7919133532887 + (-4.08193978912261 - 30.1755111971161 * z) * z)) +
              z * (199.459603073901 +
                   z * (-52.2940909281335 + (68.0444942726459 - 3.41251932441282 * z) * z)) +
              y * (-493.407510141682 +
                   z * (-175.292041186547 + (83.1923927801819 - 29.483064349429 * z) * z) +
                   y * (-43.0664675978042 +
                        z * (383.058066002476 + z * (-54.1917262517112 + 25.6398487389914 * z)) +
                        y * (-10.0227370861875 - 460.319931801257 * z +
                             y * (0.875600661808945 + 234.565187611355 * z))))) +
         y * (168.072408311545));
    // bySalinity is the salinity-derivative polynomial that is subtracted at the end.
    const double bySalinity =
        8645.36753595126 +
        x * (-7296.43987145382 +
             x * (8103.20462414788 +
                  y * (2175.341332000392 +
                       y * (-274.2290036817964 +
                            y * (197.4670779425016 +
                                 y * (-68.5590309679152 + 9.98788038278032 * y))) -
                       90.6734234051316 * z) +
                  x * (-5458.34205214835 - 980.14153344888 * y +
                       x * (2247.60742726704 - 340.1237483177863 * x + 220.542973797483 * y) +
                       180.142097805543 * z) +
                  z * (-219.1676534131548 + (-16.32775915649044 - 120.7020447884644 * z) * z)) +
             z * (598.378809221703 +
                  z * (-156.8822727844005 + (204.1334828179377 - 10.23755797323846 * z) * z)) +
             y * (-1480.222530425046 +
                  z * (-525.876123559641 + (249.57717834054571 - 88.449193048287 * z) * z) +
                  y * (-129.1994027934126 +
                       z * (1149.174198007428 + z * (-162.5751787551336 + 76.9195462169742 * z)) +
                       y * (-30.0682112585625 - 1380.9597954037708 * z +
                            y * (2.626801985426835 + 703.695562834065 * z))))) +
        y * (1187.3715515697959);
    // Forms g − 0.5·x2·bySalinity in J/kg, and the factor 1e-3 turns it into J/g; mismatch
    // multiplies by 1e3 again to compare with the ice function in J/kg.
    return 1e-3 * (pure + saline - 0.5 * x2 * bySalinity);
}

// d(WaterPotential)/dt, J/(g K).
double WaterPotentialByT(double SA, double t, double p) {
    // Uses the same scaling as WaterPotential, so that this is the exact t-derivative of it.
    const double x2 = kSalinityScale * SA, x = std::sqrt(x2), y = t * 0.025, z = p * 1e-4;
    // The constant is the y-coefficient of the pure-water part; PureWaterByT supplies the rest of
    // that derivative.
    const double pure = 5.90578347909402 + PureWaterByT(y, z);
    const double saline =
        x2 *
        (168.072408311545 +
         x * (-493.407510141682 +
              x * (543.835333000098 + x * (-196.028306689776 + 36.7571622995805 * x) +
                   y * (-137.1145018408982 +
                        y * (148.10030845687618 + y * (-68.5590309679152 + 12.4848504784754 * y))) -
                   22.6683558512829 * z) +
              z * (-175.292041186547 + (83.1923927801819 - 29.483064349429 * z) * z) +
              y * (-86.1329351956084 +
                   z * (766.116132004952 + z * (-108.3834525034224 + 51.2796974779828 * z)) +
                   y * (-30.0682112585625 - 1380.9597954037708 * z +
                        y * (3.50240264723578 + 938.26075044542 * z)))));
    const double bySalinity =
        1187.3715515697959 +
        x * (-1480.222530425046 +
             x * (2175.341332000392 + x * (-980.14153344888 + 220.542973797483 * x) +
                  y * (-548.4580073635929 +
                       y * (592.4012338275047 + y * (-274.2361238716608 + 49.9394019139016 * y))) -
                  90.6734234051316 * z) +
             z * (-525.876123559641 + (249.57717834054571 - 88.449193048287 * z) * z) +
             y * (-258.3988055868252 +
                  z * (2298.348396014856 + z * (-325.1503575102672 + 153.8390924339484 * z)) +
                  y * (-90.2046337756875 - 4142.8793862113125 * z +
                       y * (10.50720794170734 + 2814.78225133626 * z))));
    // 0.025 is dy/dt = 1/40 by the chain rule; 0.5·kSalinityScale·SA equals the 0.5·x2 of
    // WaterPotential.
    return 1e-3 * ((pure + saline) * 0.025 - 0.5 * kSalinityScale * 0.025 * SA * bySalinity);
}

// The Gibbs function of ice Ih (J/kg) and its temperature derivative (J/(kg K)).
struct IceGibbs {
    // g is filled only when the full function is asked for; gByT is always set.
    double g, gByT;
};

// The terms are evaluated in complex arithmetic and only their real parts are kept; derivativeOnly
// skips the value and returns just the temperature derivative.
IceGibbs Ice(double t, double p, bool derivativeOnly) {
    using Complex = std::complex<double>;
    // tripleT is in kelvin; recTripleP scales the pressure in Pa to a dimensionless pressure.
    constexpr double tripleT = 273.16, recTripleP = 1.634903221903779e-3;
    constexpr double g00 = -6.32020233335886e5, g01 = 6.55022213658955e-1,
                     g02 = -1.89369929326131e-8, g03 = 3.3974612327105304e-15,
                     g04 = -5.564648690589909e-22, s0 = -3.32733756492168e3;
    const Complex t1(3.68017112855051e-2, 5.10878114959572e-2);
    const Complex t2(3.37315741065416e-1, 3.35449415919309e-1);
    const Complex r1(4.47050716285388e1, 6.56876847463481e1);
    const Complex r20(-7.25974574329220e1, -7.81008427112870e1);
    const Complex r21(-5.57107698030123e-5, 4.64578634580806e-5);
    const Complex r22(2.34801409215913e-11, -2.85651142904972e-11);

    // tau is the temperature in kelvin over tripleT, e.g. t = 0 °C gives 273.15/273.16 ≈ 0.99996.
    const double tau = (t + kCelsiusZero) * 3.660858105139845e-3;  // 1 / tripleT
    // Multiplying by 1e4 turns dbar into Pa before the scaling.
    const double dzi = 1e4 * p * recTripleP;
    // Only the r2 coefficient depends on pressure, and it is quadratic in dzi.
    const Complex r2 = r20 + dzi * (r21 + r22 * dzi);
    const Complex tau1 = tau / t1, tau2 = tau / t2;
    // Each log-ratio term minus twice its tau ratio is the temperature slope of the matching term
    // of g below.
    const Complex slope = r1 * (std::log((1.0 + tau1) / (1.0 - tau1)) - 2.0 * tau1) +
                          r2 * (std::log((1.0 + tau2) / (1.0 - tau2)) - 2.0 * tau2);
    // gByT needs only this slope and s0, so the derivative-only path stops here with g left at 0.
    IceGibbs ice{0.0, -s0 + slope.real()};
    if (derivativeOnly)
        return ice;
    const Complex sq1 = tau1 * tau1, sq2 = tau2 * tau2;
    // The pressure-dependent constant part of g is a fourth-order polynomial in dzi.
    const double g0 = g00 + dzi * (g01 + dzi * (g02 + dzi * (g03 + g04 * dzi)));
    const Complex g =
        r1 * (tau * std::log((1.0 + tau1) / (1.0 - tau1)) + t1 * (std::log(1.0 - sq1) - sq1)) +
        r2 * (tau * std::log((1.0 + tau2) / (1.0 - tau2)) + t2 * (std::log(1.0 - sq2) - sq2));
    // The real parts of the complex terms are combined with s0·tau and scaled by tripleT back to
    // J/kg.
    ice.g = g0 - tripleT * (s0 * tau - g.real());
    return ice;
}

}  // namespace

// A saturationFraction of 0 gives air-free water. At full saturation and SA = kStandardSalinity
// the lowering is 1e-3·(2.4 − 0.5) = 1.9e-3 K.
double FreezingTemperature(double SA, double p, double saturationFraction) noexcept {
    // Dissolved air lowers the freezing point a little (Eqn. 3.33.1 of the
    // TEOS-10 manual).
    const double airLowering = saturationFraction * 1e-3 * (2.4 - SA / (2.0 * kStandardSalinity));
    // The estimate is for air-free water; the Newton steps find the
    // temperature where the potentials are equal.
    double tf = FreezingEstimate(SA, p) - airLowering;
    // The difference of the water and ice chemical potentials in J/kg; it is zero at the freezing
    // temperature.
    const auto mismatch = [&](double t) {
        return 1e3 * WaterPotential(SA, t, p) - Ice(t, p, false).g;
    };
    // The temperature derivative of mismatch, which serves as the Newton slope.
    const auto slopeAt = [&](double t) {
        return 1e3 * WaterPotentialByT(SA, t, p) - Ice(t, p, true).gByT;
    };
    // The first step uses the slope at the estimate.
    double slope = slopeAt(tf);
    double previous = tf;
    double f = mismatch(previous);
    tf = previous - f / slope;
    // The slope is evaluated again at the midpoint of the estimate and the first result, and the
    // step is then redone from the same estimate with that slope.
    slope = slopeAt(0.5 * (tf + previous));
    tf = previous - f / slope;
    // The final step reuses the midpoint slope rather than evaluating it again, so the solve uses
    // two potential mismatches and two slopes in all.
    previous = tf;
    f = mismatch(previous);
    tf = previous - f / slope;
    // mismatch leaves out dissolved air, so the steps solve for air-free water, and the air
    // lowering is applied to the result here.
    return tf - airLowering;
}

}  // namespace vx::teos10
