// Equations of state of seawater (UNESCO 1983 / EOS-80), gravity, depth from
// pressure and the solubility of oxygen.
//
// Units: salinity on the practical salinity scale, temperature in degC (used
// as given; no temperature-scale conversion is made), pressure in dbar,
// latitude in degrees (south negative), density as the anomaly in kg/m3
// (density - 1000), sound velocity in m/s, gravity in m/s2, depth in m.
//
// Every function is pure and allocates nothing; they are called once per
// record. None relies on floating-point traps. Where a fixed value stands in
// for a failed computation, "failed" means that the result or an
// intermediate came out infinite or NaN (overflow, division by zero, invalid
// operation, or a non-finite input).
#pragma once

namespace vx {

// 1 = sigma-t (density at the surface), 2 = in-situ density.
enum class DensityFormula { SigmaT = 1, InSitu = 2 };

// The numeric codes are those stored in the settings.
enum class OxygenUnit { MgPerL = 0, MlPerL = 1, UmolPerKg = 2, UmolPerL = 3 };

// The unit of a settings code; codes outside 0..3 (and non-numbers) mean mg/l.
inline OxygenUnit OxygenUnitFromCode(double code) noexcept {
    if (code == 1)
        return OxygenUnit::MlPerL;
    if (code == 2)
        return OxygenUnit::UmolPerKg;
    if (code == 3)
        return OxygenUnit::UmolPerL;
    return OxygenUnit::MgPerL;
}

// Latitude used when a series has no position of its own; surface gravity
// there is standard gravity.
inline constexpr double kDefaultLatitude = 45.508368287;

// m/s2; stands in for a gravity that cannot be computed.
inline constexpr double kStandardGravity = 9.80665;

// Salinities below this mark "no salinity"; the density functions then use 35.
inline constexpr double kMissingSalinityBelow = -900.0;

// Sound velocity (m/s), Chen & Millero (1977) as given in UNESCO technical
// paper 44. No range check and no fallback: out-of-range or non-finite inputs
// give whatever the polynomial gives (NaN for a negative salinity).
double SoundVelocity(double S, double T, double P) noexcept;

// Density anomaly (kg/m3 - 1000) of EOS-80: the one-atmosphere density for
// sigma-t (P is ignored) or the in-situ density through the secant bulk
// modulus. A salinity below -900 is replaced by 35 first. In-situ density
// takes S^1.5 of |S|; sigma-t takes it of S itself, so a negative salinity
// gives NaN there. No fallback value: a failed computation gives NaN (also
// when only an intermediate overflowed) and callers check the result.
double DensityAnomaly(double S, double T, double P, DensityFormula formula) noexcept;

// Gravity (m/s2) at a latitude and pressure, UNESCO 1983. The sign of the
// latitude is ignored. A result that is 0 or not finite is replaced by
// kStandardGravity, so the result is always a usable divisor.
double Gravity(double latitudeDeg, double P) noexcept;

// Depth (m) from pressure, Saunders & Fofonoff as given in UNESCO 1983,
// without the geopotential-anomaly term. A latitude of -998 or below (or
// NaN) means "not defined" and selects kDefaultLatitude. When any step of
// the computation fails, P is returned unchanged.
double UnescoDepth(double latitudeDeg, double P) noexcept;

// Oxygen solubility of Standard Methods (APHA 4500-O, Benson & Krause) at
// salinity S, temperature T, the given air pressure (mm Hg) and, for
// umol/kg only, water pressure P (the conversion uses in-situ density
// whatever density formula the user has chosen). A unit code outside the
// enumeration gives mg/l. Any failed step gives 10.
double OxygenSolubility(double S, double T, double airPressureMmHg, double P,
                        OxygenUnit unit) noexcept;

// Adiabatic lapse rate (degC/dbar) of EOS-80, Bryden (1973) as given in
// UNESCO technical paper 44.
double AdiabaticLapseRate(double S, double T, double P) noexcept;

// Potential temperature (degC) of water at S, T and P brought adiabatically
// to the reference pressure Pref, by the fourth-order Runge-Kutta
// integration of the lapse rate in UNESCO technical paper 44. Non-finite
// inputs give NaN.
double PotentialTemperature(double S, double T, double P, double Pref = 0.0) noexcept;

}  // namespace vx
