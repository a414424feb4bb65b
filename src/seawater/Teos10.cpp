// Temperatures of TEOS-10 (potential temperature by the Gibbs function,
// Conservative Temperature from potential enthalpy), gravity and the
// buoyancy frequency of a profile.
#include "seawater/Teos10.h"

#include <cmath>
#include <numbers>

#include "seawater/Teos10Gibbs.h"

namespace vx::teos10 {
namespace {

// Turns degC into kelvin for the first Newton slope in PotentialTemperature0.
constexpr double kCelsiusZero = 273.15;                // K
// Dividing potential enthalpy by this gives Conservative Temperature; it also scales the first
// entropy slope.
constexpr double kCp0 = 3991.86795711963;              // J/(kg K), the heat capacity of CT
constexpr double kSalinityScale = 0.0248826675584615;  // 1 / (40 * uPS)

// The part of the specific entropy of seawater that depends on temperature,
// -dg/dt of the Gibbs function (IAPWS-08 with IAPWS-09), without its terms in
// SA alone.
double EntropyPart(double SA, double t, double p) {
    // The Gibbs polynomial variables: x2 scales SA and x is its square root, so a negative SA
    // gives NaN; y = t/40 and z = p/10000.
    const double x2 = kSalinityScale * SA, x = std::sqrt(x2), y = t * 0.025, z = p * 1e-4;
    const double pure = PureWaterByT(y, z);
    // Every saline term carries the factor x2, so at SA = 0 only the pure-water part remains.
    const double saline =
        x2 *
        (z * (729.116529735046 +
              z * (-343.956902961561 +
                   z * (124.687671116248 + z * (-31.656964386073 + 7.04658803315449 * z)))) +
         x * (x * (y * (-137.1145018408982 +
                        y * (148.10030845687618 + y * (-68.5590309679152 + 12.4848504784754 * y))) -
                   22.6683558512829 * z) +
              z * (-175.292041186547 + (83.1923927801819 - 29.483064349429 * z) * z) +
              y * (-86.1329351956084 +
                   z * (766.116132004952 + z * (-108.3834525034224 + 51.2796974779828 * z)) +
                   y * (-30.0682112585625 - 1380.9597954037708 * z +
                        y * (3.50240264723578 + 938.26075044542 * z)))) +
         y * (1760.062705994408 +
              y * (-675.802947790203 +
                   y * (365.7041791005036 + y * (-108.30162043765552 + 12.78101825083098 * y) +
                        z * (-1190.914967948748 + (298.904564555024 - 145.9491676006352 * z) * z)) +
                   z * (2082.7344423998043 +
                        z * (-614.668925894709 + (340.685093521782 - 33.3848202979239 * z) * z))) +
              z * (-1721.528607567954 +
                   z * (674.819060538734 +
                        z * (-356.629112415276 + (88.4080716616 - 15.84003094423364 * z) * z)))));
    // Since y = 0.025 t, the derivative in y is multiplied by 0.025 to give one in t, and the sign
    // turns dg/dt into entropy.
    return -(pure + saline) * 0.025;
}

// EntropyPart at 0 dbar.
double EntropyPartSurface(double SA, double pt0) {
    // With z = 0 every pressure term of EntropyPart drops out, which leaves these shorter
    // polynomials in x and y.
    const double x2 = kSalinityScale * SA, x = std::sqrt(x2), y = pt0 * 0.025;
    const double pure =
        y *
        (-24715.571866078 +
         y * (2210.2236124548363 +
              y * (-592.743745734632 +
                   y * (290.12956292128547 + y * (-113.90630790850321 + y * 21.35571525415769)))));
    const double saline =
        x2 *
        (x * (x * (y *
                   (-137.1145018408982 +
                    y * (148.10030845687618 + y * (-68.5590309679152 + 12.4848504784754 * y)))) +
              y * (-86.1329351956084 + y * (-30.0682112585625 + y * 3.50240264723578))) +
         y * (1760.062705994408 +
              y * (-675.802947790203 +
                   y * (365.7041791005036 + y * (-108.30162043765552 + 12.78101825083098 * y)))));
    return -(pure + saline) * 0.025;
}

// d2g/dt2 at 0 dbar: -dEntropy/dt, so -cp / T.
double GibbsTTSurface(double SA, double pt0) {
    // Its coefficients are those of EntropyPartSurface times their power of y, which makes it the
    // y-derivative; for example 2 × 2210.22 gives the 4420.44 term.
    const double x2 = kSalinityScale * SA, x = std::sqrt(x2), y = pt0 * 0.025;
    const double pure =
        -24715.571866078 +
        y * (4420.4472249096725 +
             y * (-1778.231237203896 +
                  y * (1160.5182516851419 + y * (-569.531539542516 + y * 128.13429152494615))));
    const double saline =
        x2 *
        (1760.062705994408 +
         x * (-86.1329351956084 +
              x * (-137.1145018408982 +
                   y * (296.20061691375236 + y * (-205.67709290374563 + 49.9394019139016 * y))) +
              y * (-60.136422517125 + y * 10.50720794170734)) +
         y * (-1351.605895580406 +
              y * (1097.1125373015109 + y * (-433.20648175062206 + 63.905091254154904 * y))));
    // 0.000625 is 0.025 squared, the chain-rule factor of a second derivative in t when y = 0.025
    // t.
    return (pure + saline) * 0.000625;
}

// Potential enthalpy (J/kg) at 0 dbar as a polynomial in SA and pt0.
double PotentialEnthalpy(double SA, double pt0) {
    // This takes potential temperature, not in-situ temperature, and is used only through
    // ConservativeFromPotential.
    const double x2 = kSalinityScale * SA, x = std::sqrt(x2), y = pt0 * 0.025;
    return 61.01362420681071 +
           y * (168776.46138048015 +
                y * (-2735.2785605119625 +
                     y * (2574.2164453821433 +
                          y * (-1536.6644434977543 +
                               y * (545.7340497931629 +
                                    (-50.91091728474331 - 18.30489878927802 * y) * y))))) +
           x2 * (268.5520265845071 +
                 y * (-12019.028203559312 +
                      y * (3734.858026725145 +
                           y * (-2046.7671145057618 +
                                y * (465.28655623826234 +
                                     (-0.6370820302376359 - 10.650848542359153 * y) * y)))) +
                 x * (937.2099110620707 +
                      y * (588.1802812170108 +
                           y * (248.39476522971285 +
                                (-3.871557904936333 - 2.6268019854268356 * y) * y)) +
                      x * (-1687.914374187449 +
                           x * (246.9598888781377 +
                                x * (123.59576582457964 - 48.5891069025409 * x)) +
                           y * (936.3206544460336 +
                                y * (-942.7827304544439 +
                                     y * (369.4389437509002 +
                                          (-33.83664947895248 - 9.987880382780322 * y) * y))))));
}

// Height (m, negative in the ocean) of a sea pressure, without a dynamic
// height anomaly: the enthalpy of the Standard Ocean at 0 degC against
// gravity that falls off with height.
double HeightOfPressure(double p, double lat) {
    // Gamma, also used in Gravity, makes gravity change with height: g = surface value × (1 −
    // gamma h).
    constexpr double gamma = 2.26e-7;  // 1/m
    const double sinLat = std::sin(lat * (std::numbers::pi / 180.0)), sin2 = sinLat * sinLat;
    // Surface gravity at the latitude; at the equator sin2 = 0 and b = 9.780327.
    const double b = 9.780327 * (1.0 + (5.2792e-3 + (2.32e-5 * sin2)) * sin2);
    const double a = -0.5 * gamma * b;
    const double z = p * 1e-4;
    const double enthalpy =
        z *
        (9.726613854843870e-4 +
         z * (-2.252956605630465e-5 +
              z * (2.376909655387404e-6 +
                   z * (-1.664294869986011e-7 +
                        z * (-5.988108894465758e-9 +
                             z * (-2.10787688100e-9 + 2.80192913290e-10 * z)))))) *
        1e8;
    // The negative root of a h² + b h + enthalpy = 0, written so that it avoids cancellation when
    // a is tiny; p = 0 gives enthalpy 0 and so height 0.
    return -2.0 * enthalpy / (b + std::sqrt(b * b - 4.0 * a * enthalpy));
}

}  // namespace

double PotentialTemperature0(double SA, double t, double p) noexcept {
    // SA is turned back to practical-salinity scale for the guess polynomial, since SR = SP ×
    // kReferenceSalinityFactor.
    const double s = SA / kReferenceSalinityFactor;
    // A first guess good to about 1e-3 K, then two modified Newton steps on
    // the entropy (McDougall and Wotherspoon 2014).
    double pt0 = t + p * (8.65483913395442e-6 - s * 1.41636299744881e-6 - p * 7.38286467135737e-9 +
                          t * (-8.38241357039698e-6 + s * 2.83933368585534e-8 +
                               t * 1.77803965218656e-8 + p * 1.71155619208233e-10));
    // The first slope approximates dEntropy/dpt0 = cp/T; at SA = kStandardSalinity the bracket is
    // 1, and the slope is cp0 / (273.15 + pt0).
    double slope = kCp0 / ((kCelsiusZero + pt0) * (1.0 - 0.05 * (1.0 - SA / kStandardSalinity)));
    const double entropy = EntropyPart(SA, t, p);
    for (int step = 0; step < 2; ++step) {
        const double previous = pt0;
        // Potential temperature is where the surface entropy equals the in-situ entropy, so this
        // difference drives the step.
        const double error = EntropyPartSurface(SA, previous) - entropy;
        pt0 = previous - error / slope;
        // The step is repeated from the same start with the slope at the midpoint of the old and
        // new estimates (−GibbsTT = cp/T). Each pass therefore makes two updates, and the loop
        // makes four.
        slope = -GibbsTTSurface(SA, 0.5 * (pt0 + previous));
        pt0 = previous - error / slope;
    }
    return pt0;
}

double ConservativeFromPotential(double SA, double pt0) noexcept {
    // Potential enthalpy is divided by a fixed heat capacity, so CT has degC units and no pressure
    // argument.
    return PotentialEnthalpy(SA, pt0) / kCp0;
}

double Gravity(double lat, double p) noexcept {
    constexpr double gamma = 2.26e-7;
    const double sinLat = std::sin(lat * (std::numbers::pi / 180.0)), sin2 = sinLat * sinLat;
    const double surface = 9.780327 * (1.0 + (5.2792e-3 + (2.32e-5 * sin2)) * sin2);
    // The height is negative below the surface, so gravity grows with pressure; at p = 0 it equals
    // the surface value.
    return surface * (1.0 - gamma * HeightOfPressure(p, lat));
}

void BuoyancyFrequencySquared(const double* SA, const double* CT, const double* p, double lat,
                              std::size_t count, double* n2, double* pMid) noexcept {
    // With fewer than two levels, n2 and pMid are left untouched.
    if (count < 2)
        return;
    constexpr double kPaPerDbar = 1e4;
    // Each level's gravity is computed once: the lower value of one pair becomes the upper value
    // of the next.
    double gUpper = Gravity(lat, p[0]);
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const double gLower = Gravity(lat, p[k + 1]);
        const double g = 0.5 * (gUpper + gLower);
        const double middle = 0.5 * (p[k] + p[k + 1]);
        // Specific volume, alpha and beta are taken at the mean SA, CT and pressure of the pair.
        const VolumeAndCoefficients m =
            SpecificVolumeAlphaBeta(0.5 * (SA[k] + SA[k + 1]), 0.5 * (CT[k] + CT[k + 1]), middle);
        // N² = g² ρ (β ΔSA − α ΔCT) / ΔP, with ρ = 1/v and ΔP in Pa. A denser lower level (more SA
        // or less CT below) makes it positive. For example, count 3 fills n2[0] and n2[1].
        n2[k] = g * g / (m.SpecificVolume * kPaPerDbar * (p[k + 1] - p[k])) *
                (m.Beta * (SA[k + 1] - SA[k]) - m.Alpha * (CT[k + 1] - CT[k]));
        pMid[k] = middle;
        gUpper = gLower;
    }
}

}  // namespace vx::teos10
