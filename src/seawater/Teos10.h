// TEOS-10, the thermodynamic equation of seawater (IOC, SCOR and IAPSO 2010),
// beside the EOS-80 equations of equations/: Reference and Absolute Salinity,
// potential and Conservative Temperature, density through the 75-term
// expression for specific volume (Roquet et al. 2015), sound speed, the
// freezing temperature and the buoyancy frequency of a profile.
//
// Units: practical salinity SP (PSS-78), Absolute and Reference Salinity in
// g/kg, temperatures in degC (ITS-90), sea pressure p in dbar, longitude in
// degrees east, latitude in degrees north, density in kg/m3, sound speed in
// m/s, N2 in 1/s2. Pure functions without allocation; a result that cannot be
// computed (outside the atlas, a negative salinity under a square root) is
// NaN.
#pragma once

#include <cstddef>

namespace vx::teos10 {

// g/kg per unit of practical salinity: SR = SP * 35.16504 / 35.
inline constexpr double kReferenceSalinityFactor = 35.16504 / 35.0;
// The Standard Ocean Reference Salinity, g/kg.
inline constexpr double kStandardSalinity = 35.16504;

// Reference Salinity SR (g/kg) of practical salinity SP.
inline double ReferenceSalinity(double SP) noexcept {
    return SP * kReferenceSalinityFactor;
}

// Absolute Salinity Anomaly Ratio of the TEOS-10 atlas at a place: 0 far
// from the ocean, NaN outside latitudes -86..90 or for a NaN input.
double SalinityAnomalyRatio(double p, double lon, double lat) noexcept;

// Absolute Salinity SA (g/kg) from SP at a place: the Baltic Sea has its own
// relation to SP, everywhere else SA = SR (1 + SAAR).
double AbsoluteSalinity(double SP, double p, double lon, double lat) noexcept;

// Potential temperature referred to 0 dbar.
double PotentialTemperature0(double SA, double t, double p) noexcept;

// Conservative Temperature from potential temperature (0 dbar reference).
double ConservativeFromPotential(double SA, double pt0) noexcept;

// Conservative Temperature from in-situ temperature.
inline double ConservativeTemperature(double SA, double t, double p) noexcept {
    return ConservativeFromPotential(SA, PotentialTemperature0(SA, t, p));
}

// Specific volume (m3/kg) of the 75-term expression.
double SpecificVolume(double SA, double CT, double p) noexcept;

// In-situ density (kg/m3).
inline double Density(double SA, double CT, double p) noexcept {
    return 1.0 / SpecificVolume(SA, CT, p);
}

// Potential density anomaly referred to 0 dbar, sigma0 (kg/m3 - 1000).
double Sigma0(double SA, double CT) noexcept;

// Sound speed (m/s) of the 75-term expression.
double SoundSpeed(double SA, double CT, double p) noexcept;

// Specific volume with the thermal expansion (1/K) and haline contraction
// (kg/g) coefficients at constant pressure, all from the 75-term expression.
struct VolumeAndCoefficients {
    double SpecificVolume, Alpha, Beta;
};
VolumeAndCoefficients SpecificVolumeAlphaBeta(double SA, double CT, double p) noexcept;

// In-situ freezing temperature of seawater; saturationFraction is the
// fraction of air saturation (1: air-saturated water, 0: air-free).
double FreezingTemperature(double SA, double p, double saturationFraction) noexcept;

// Gravitational acceleration (m/s2) at a latitude and sea pressure.
double Gravity(double lat, double p) noexcept;

// The buoyancy frequency squared between neighbouring levels of a profile:
// n2[k] and pMid[k] (k < count - 1) belong to the middle of levels k and
// k + 1, whose pressures should increase. `lat` is the latitude of every
// level. Fewer than two levels give nothing.
void BuoyancyFrequencySquared(const double* SA, const double* CT, const double* p, double lat,
                              std::size_t count, double* n2, double* pMid) noexcept;

}  // namespace vx::teos10
