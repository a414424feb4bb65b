// Practical salinity (PSS-78) from conductivity, and its inverse.
//
// Units: conductivity in mS/cm, temperature in degC (used as given; no
// temperature-scale conversion is made), pressure in dbar. The reference
// conductivity C(35, 15, 0) is 42.914 mS/cm.
//
// Both functions are pure and allocate nothing; they are called once per
// record. They never rely on floating-point traps: an overflow, a division by
// zero or an invalid operation anywhere along the way, including infinite or
// NaN inputs, makes them return 99.
#pragma once

namespace vx {

// Practical salinity of seawater of conductivity C at temperature T and
// pressure P. Conductivities below 0.01 mS/cm give 0.
double SalinityFromConductivity(double C, double T, double P) noexcept;

// Conductivity (mS/cm) of seawater of practical salinity S at temperature T
// and pressure P, found by Newton iteration on the salinity polynomial.
// Salinities below 0.01 give 0.
double ConductivityFromSalinity(double S, double T, double P) noexcept;

}  // namespace vx
